// The run-time library's locale under the names Windows gives it. Data files and the loader name
// languages the Windows way ("english", "russian", "English_United States.1252"), which the C
// library here does not know; and a name read from a data file must never reach setlocale as it is.
// Texts are Unicode throughout, so character classes and collation need no language of their own:
// every name maps to C.UTF-8 (C where that locale is missing), and "C" stays "C".
#pragma once

#include <string>

namespace Platform {

// The locale of this system that stands for the Windows name.
const char* LocaleFor(const std::string& windowsName);
// setlocale for the category with the mapped name; returns what setlocale returns (null when the
// locale could not be set).
char* SetLocale(int category, const std::string& windowsName);

}  // namespace Platform
