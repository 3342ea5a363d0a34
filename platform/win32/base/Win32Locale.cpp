/*
 * Maps Windows locale names to C.UTF-8 or C and sets them, checking only once whether C.UTF-8
 * exists.
 */
#include "platform/win32/base/Win32Locale.h"

#include <clocale>

namespace Platform {

namespace {

const char* UnicodeLocale() {
    // Probed once without touching the process locale.
    static const char* const name = [] {
        // newlocale builds a separate locale object, so this test leaves the process's current
        // locale unchanged.
        const locale_t probe = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!probe) return "C";
        freelocale(probe);
        return "C.UTF-8";
    }();
    return name;
}

}  // namespace

const char* LocaleFor(const std::string& windowsName) { return windowsName == "C" ? "C" : UnicodeLocale(); }

char* SetLocale(int category, const std::string& windowsName) {
    return std::setlocale(category, LocaleFor(windowsName));
}

}  // namespace Platform
