// Small text helpers shared by the tests.
#pragma once

#include <string>
#include <utility>

namespace TestSupport {

// Widens ASCII text (paths of temporary folders, names in tests).
inline std::wstring W(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The text of the `Exception` that `action` throws, or "<no error>" when it throws nothing.
template <class Exception, class Action>
std::wstring ThrownText(Action&& action) {
    try {
        std::forward<Action>(action)();
    } catch (const Exception& error) {
        return error.GetText();
    }
    return L"<no error>";
}

}  // namespace TestSupport
