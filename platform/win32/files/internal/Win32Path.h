// Windows-style paths to this system's paths. The engine builds paths with backslashes; the file
// calls of the stand-in pass every path through here.
#pragma once

#include <string>

namespace Platform {

// Turns "\" into "/", collapses runs of separators, and finds each missing component
// case-insensitively among the names that exist (data authored on Windows expects that). The
// result is the UTF-8 path as it is on disk where the components exist, as given past that.
std::string NativePath(const std::wstring& path);

// The same, without the case-insensitive look-up.
std::string NativePathExact(const std::wstring& path);

}  // namespace Platform
