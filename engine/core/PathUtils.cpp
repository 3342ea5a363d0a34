#include "PathUtils.h"

#include "Win32Module.h"

#include <vector>

namespace Halvorn {

std::wstring GetExeFolder() {
    // Linux paths can be longer than Windows' 260 characters: grow the buffer until it fits.
    std::vector<wchar_t> buffer(260);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::wstring();
        if (n < buffer.size()) break;
        buffer.resize(buffer.size() * 2);
    }
    std::wstring path(buffer.data());
    const std::size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

}  // namespace Halvorn
