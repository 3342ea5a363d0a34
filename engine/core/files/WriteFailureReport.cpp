/*
 * Prints the first file-write failure of the run on standard error. One flag guards it, and
 * ForgetReportedWriteFailure clears that flag.
 */
#include "engine/core/files/WriteFailureReport.h"

#include <cstdio>
#include <utility>

#include "engine/core/strings/StringUtils.h"
#include "platform/win32/files/Win32File.h"

namespace Halvorn {

namespace {
bool g_failureReported = false;
}

bool ReportWriteFailure(const std::wstring& failure, const std::wstring& path, const std::wstring& reason,
                        const std::wstring& outcome) {
    // std::exchange sets the flag and returns its previous value, so each later call returns false
    // without printing.
    if (std::exchange(g_failureReported, true)) return false;
    std::fprintf(stderr, "%s '%s': %s. %s\n", ToNarrow(failure).c_str(), Platform::SystemPath(path).c_str(),
                 ToNarrow(reason).c_str(), ToNarrow(outcome).c_str());
    std::fflush(stderr);
    return true;
}

void ForgetReportedWriteFailure() { g_failureReported = false; }

}  // namespace Halvorn
