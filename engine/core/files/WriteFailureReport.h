// Telling the person at the terminal that the program cannot write its own files (the saves, the
// options, the log): the log may lie in the very folder that cannot be written, so it alone would
// not tell them.
#pragma once

#include <string>

namespace Halvorn {

// Prints "<failure> '<path>': <reason>. <outcome>" as one line on standard error, for the first
// such failure of the run only: they all lie in the one save folder, and one line is enough to
// send the player there. `path` is an engine path, printed as this system names it. `reason` is
// the system's words for the failure where it gave any, else the engine's text. True when this
// failure was the one printed.
bool ReportWriteFailure(const std::wstring& failure, const std::wstring& path, const std::wstring& reason,
                        const std::wstring& outcome);

// Lets the next failure be reported again (tests run many writes in one process).
void ForgetReportedWriteFailure();

}  // namespace Halvorn
