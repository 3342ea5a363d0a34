// The report that a processor fault leaves in the save folder: "error_report.txt", UTF-16 without a
// byte-order mark, with the system, the program, the fault, the registers and the call stack.
//
// It is written inside the fault handler, while the faulting thread's stack is still whole but its
// heap may be broken. So everything the report needs (its buffer, the file's path, the program's
// path, the local time's offset) is prepared when the report is made, before the fault guard is set
// up; writing it then takes no heap, no lock and no standard I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "gametools/framework/CrashReportText.h"
#include "platform/dbghelp/DbgHelp.h"
#include "platform/dbghelp/ProcessModules.h"
#include "platform/dbghelp/ReportFile.h"

namespace GameFramework {

class CrashReport {
public:
    static constexpr std::size_t kBufferSize = 8000;
    // Paths in the report are cut to this many UTF-16 code units.
    static constexpr std::size_t kMaxPath = 260;
    static constexpr std::size_t kMaxFrames = 20;

    // The report of the game with this maker, title, version and distributor; it is written to
    // the game's save folder.
    CrashReport(const std::wstring& maker, const std::wstring& title, int version, const std::string& distributor);
    ~CrashReport();
    CrashReport(const CrashReport&) = delete;
    CrashReport& operator=(const CrashReport&) = delete;

    // The fault guard's filter; `report` is the CrashReport.
    static void OnFault(const EXCEPTION_POINTERS* pointers, void* report);

    // Builds the report of the fault and writes it, replacing an earlier one. Nothing is written
    // when the save folder does not exist.
    void WriteCrashReport(const EXCEPTION_POINTERS* pointers);
    // The report's text; it stays until the next build.
    const CrashReportText& BuildCrashReport(const EXCEPTION_POINTERS* pointers);
    // Appends the call stack; returns the number of code units appended.
    std::size_t WriteStackTrace(const EXCEPTION_POINTERS* pointers);
    // Appends the system line; returns the number of code units appended.
    std::size_t FormatWindowsVersion();
    // The loaded file that holds the address, with its base.
    static bool FindModuleOfAddress(std::uintptr_t address, Platform::ModuleInfo& module);

    const std::string& ReportPath() const { return m_file.NativePath(); }

private:
    void AppendFaultLines(const EXCEPTION_POINTERS* pointers);
    void AppendRegisters(const CONTEXT& context);
    void AppendPath(const char* path, std::size_t bytes);

    std::unique_ptr<char16_t[]> m_buffer;
    CrashReportText m_text;
    Platform::ReportFile m_file;
    std::u16string m_program;
    std::u16string m_distributor;
    int m_version;
    std::int64_t m_utcOffset;
};

}  // namespace GameFramework
