/*
 * Builds a UTF-16 crash report for a Windows structured exception and writes it to
 * error_report.txt under the application-data folder, in a path of maker, title and distributor.
 * The constructor prepares what does not depend on the fault: the text buffer, the file, the
 * program path, the distributor and the local UTC offset. OnFault is the callback form: it takes
 * the report object as an untyped pointer and hands over to WriteCrashReport, which builds the
 * text and writes its bytes. The text runs in this order: Windows version, process, game version
 * and distributor, fault module or address, exception code, instruction bytes, registers and call
 * stack.
 */
#include "gametools/framework/CrashReport.h"

#include <algorithm>
#include <bit>

#include "engine/core/files/FileManager.h"
#include "engine/core/strings/StringUtils.h"
#include "platform/dbghelp/FaultStack.h"
#include "platform/dbghelp/SystemFacts.h"
#include "platform/unicode/Unicode.h"
#include "platform/win32/base/Win32Module.h"

namespace GameFramework {

namespace {

// The number of bytes at the fault address that are dumped on the Instruction line.
constexpr std::size_t kInstructionBytes = 16;

}  // namespace

CrashReport::CrashReport(const std::wstring& maker, const std::wstring& title, int version,
                         const std::string& distributor)
    : m_buffer(std::make_unique<char16_t[]>(kBufferSize)),
      m_text(m_buffer.get(), kBufferSize),
      m_file(Halvorn::FileManager::GetAppDataFolder() + L"\\" + maker + L"\\" + title + L"\\" +
             Halvorn::ToWide(distributor) + L"\\error_report.txt"),
      m_distributor(Platform::WideToUtf16(Halvorn::ToWide(distributor))),
      m_version(version),
      m_utcOffset(Platform::GetLocalUtcOffset()) {
    // A longer path is cut: the call then reports the buffer's size.
    std::wstring program(kMaxPath + 1, L'\0');
    // With a null module the call gives the running program's path and returns the number of
    // characters it copied.
    const DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    // Example: a path of 30 characters keeps 30; a longer path returns the buffer's full size,
    // kMaxPath + 1, and is cut to kMaxPath.
    program.resize(std::min<std::size_t>(length, kMaxPath));
    m_program = Platform::WideToUtf16(program);
}

CrashReport::~CrashReport() = default;

void CrashReport::OnFault(const EXCEPTION_POINTERS* pointers, void* report) {
    static_cast<CrashReport*>(report)->WriteCrashReport(pointers);
}

void CrashReport::WriteCrashReport(const EXCEPTION_POINTERS* pointers) {
    static_assert(std::endian::native == std::endian::little, "the report is written as UTF-16LE");
    const CrashReportText& text = BuildCrashReport(pointers);
    // Length counts UTF-16 units, so the byte count is twice it.
    m_file.Write(text.Data(), text.Length() * sizeof(char16_t));
}

const CrashReportText& CrashReport::BuildCrashReport(const EXCEPTION_POINTERS* pointers) {
    m_text.Clear();
    FormatWindowsVersion();
    m_text.Append("\r\nProcess:  ");
    m_text.AppendUtf16(m_program.data(), m_program.size(), kMaxPath);
    m_text.Append("\r\nGame Version: ");
    m_text.AppendDecimal(m_version, 0);
    m_text.Append("\tDistributor: ");
    m_text.AppendUtf16(m_distributor.data(), m_distributor.size(), m_distributor.size());
    AppendFaultLines(pointers);
    m_text.Append("\r\nCall Stack:");
    WriteStackTrace(pointers);
    // Each section begins with a line break, so only the first one, ahead of the Windows line, is
    // dropped; the file then starts with text.
    if (m_text.Length() > 0 && m_text.Data()[0] == u'\r') m_text.RemoveFirst();
    return m_text;
}

std::size_t CrashReport::FormatWindowsVersion() {
    // The method returns the number of characters the line added.
    const std::size_t before = m_text.Length();
    int major = 0, minor = 0, build = 0;
    Platform::GetKernelVersion(major, minor, build);
    m_text.Append("\r\nWindows:  ");
    m_text.AppendDecimal(major, 0);
    m_text.Append(".");
    m_text.AppendDecimal(minor, 0);
    m_text.Append(".");
    m_text.AppendDecimal(build, 0);
    // No service packs here; a workstation.
    m_text.Append(", SP 0.0, Product Type 1");
    return m_text.Length() - before;
}

bool CrashReport::FindModuleOfAddress(std::uintptr_t address, Platform::ModuleInfo& module) {
    // A module without a path counts as not found, so the caller prints the raw address instead.
    return Platform::FindModule(address, module) && module.pathLength > 0;
}

void CrashReport::AppendPath(const char* path, std::size_t bytes) { m_text.AppendUtf8(path, bytes, kMaxPath); }

void CrashReport::AppendFaultLines(const EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    const auto address = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);

    Platform::ModuleInfo module;
    if (FindModuleOfAddress(address, module)) {
        m_text.Append("\r\nModule:  ");
        AppendPath(module.path, module.pathLength);
        int month = 0, day = 0, year = 0;
        // The date line appears only when the module file's modified date can be read.
        if (Platform::GetFileModifiedDate(module.path, m_utcOffset, month, day, year)) {
            m_text.Append("\r\nDate Modified:  ");
            m_text.AppendDecimal(month, 2);
            m_text.Append("/");
            m_text.AppendDecimal(day, 2);
            m_text.Append("/");
            m_text.AppendDecimal(year, 0);
        }
    } else {
        m_text.Append("\r\nException Addr:  ");
        m_text.AppendHex(address, 16);
    }

    m_text.Append("\r\nException Code:  ");
    m_text.AppendHex(record.ExceptionCode, 8);
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION) {
        // The first information field is nonzero for a write, and the second holds the address
        // that was accessed.
        m_text.Append(record.ExceptionInformation[0] ? "\r\nWrite" : "\r\nRead");
        m_text.Append(" Address:  ");
        m_text.AppendHex(record.ExceptionInformation[1], 16);
    }

    // A jump to a wild address leaves nothing to read there.
    unsigned char bytes[kInstructionBytes];
    const std::size_t readable = Platform::CopyReadableBytes(address, bytes, kInstructionBytes);
    m_text.Append("\r\nInstruction: ");
    for (std::size_t i = 0; i < kInstructionBytes; ++i) {
        m_text.Append(" ");
        if (i < readable)
            m_text.AppendHex(bytes[i], 2);
        else
            m_text.Append("??");
    }

    AppendRegisters(*pointers->ContextRecord);
}

void CrashReport::AppendRegisters(const CONTEXT& context) {
    struct Register {
        const char* label;
        DWORD64 value;
    };
    // The registers are laid out in rows of four. Each row's first label opens a new line, and a
    // null label marks an empty slot in the last row.
    const Register lines[][4] = {
        {{"\r\nRAX: ", context.Rax}, {"  RBX: ", context.Rbx}, {"  RCX: ", context.Rcx}, {"  RDX: ", context.Rdx}},
        {{"\r\nRSI: ", context.Rsi}, {"  RDI: ", context.Rdi}, {"  RSP: ", context.Rsp}, {"  RBP: ", context.Rbp}},
        {{"\r\nR8:  ", context.R8}, {"  R9:  ", context.R9}, {"  R10: ", context.R10}, {"  R11: ", context.R11}},
        {{"\r\nR12: ", context.R12}, {"  R13: ", context.R13}, {"  R14: ", context.R14}, {"  R15: ", context.R15}},
        {{"\r\nRIP: ", context.Rip}, {"  EFlags: ", context.EFlags}, {nullptr, 0}, {nullptr, 0}},
    };
    m_text.Append("\r\nRegisters:");
    for (const auto& line : lines)
        for (const Register& reg : line)
            if (reg.label) {
                m_text.Append(reg.label);
                m_text.AppendHex(reg.value, 16);
            }
}

std::size_t CrashReport::WriteStackTrace(const EXCEPTION_POINTERS* pointers) {
    const std::size_t before = m_text.Length();
    std::uintptr_t frames[kMaxFrames];
    const auto faultAddress = reinterpret_cast<std::uintptr_t>(pointers->ExceptionRecord->ExceptionAddress);
    // Count is how many of the kMaxFrames slots were filled.
    const std::size_t count = Platform::CaptureFaultStack(faultAddress, frames, kMaxFrames);

    std::uintptr_t lastBase = 0;
    bool printed = false;
    Platform::ModuleInfo module;
    for (std::size_t i = 0; i < count; ++i) {
        // A frame in no known module is shown as its raw address and leaves the current module
        // heading as it was.
        if (!FindModuleOfAddress(frames[i], module)) {
            m_text.Append("\r\n");
            m_text.AppendHex(frames[i], 16);
            continue;
        }
        // Consecutive frames in one module share a heading of its base and path. Example: frames
        // in modules M, M, then N give heading M, +offset, +offset, heading N, +offset.
        if (!printed || module.base != lastBase) {
            m_text.Append("\r\n");
            m_text.AppendHex(module.base, 16);
            m_text.Append("  ");
            AppendPath(module.path, module.pathLength);
            lastBase = module.base;
            printed = true;
        }
        m_text.Append("\r\n  +");
        // Offsets are relative to the module's base, so they do not depend on where the module was
        // loaded.
        m_text.AppendHex(frames[i] - module.base, 8);
        // Frame 0 is the faulting address itself; if it lies in no module it is printed raw,
        // without this mark.
        if (i == 0) m_text.Append("  Exception Offset");
    }
    return m_text.Length() - before;
}

}  // namespace GameFramework
