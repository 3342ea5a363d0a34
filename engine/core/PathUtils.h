// Path and folder helpers. Both "\" and "/" separate components.
#pragma once

#include <string>

namespace Halvorn {

// The folder of the running program, without a trailing separator.
std::wstring GetExeFolder();

}  // namespace Halvorn
