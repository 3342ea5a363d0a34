// The report built from fault records made by the test; faults of a real game are in
// CrashTestGameTest.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "gametools/framework/CrashReport.h"
#include "platform/unicode/Unicode.h"
#include "tests/support/TempDir.h"

namespace {

using GameFramework::CrashReport;
using GameFramework::CrashReportText;
using TestSupport::TempDir;

// Kept out of line so it has its own address in the test program. That address serves as the fault
// address, and its first 16 bytes are the expected instruction dump.
__attribute__((noinline)) int FaultingFunction(int x) { return x * 5 + 2; }

// Upper-case hex, zero-padded to the given number of digits.
std::string Hex(std::uint64_t value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

// The report names the process and module by the program's resolved path.
std::string ProgramPath() { return std::filesystem::canonical("/proc/self/exe").string(); }

// Keeps only the leading three numbers of the kernel release, so "1.2.3-extra" becomes "1.2.3".
std::string KernelVersion() {
    utsname name;
    uname(&name);
    int major = 0, minor = 0, build = 0;
    std::sscanf(name.release, "%d.%d.%d", &major, &minor, &build);
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build);
}

// The program file's modification date in local time, as month/day/year.
std::string ModifiedDate(const std::string& path) {
    struct stat facts;
    stat(path.c_str(), &facts);
    std::tm local{};
    localtime_r(&facts.st_mtime, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    return text;
}

// CrashReportText holds UTF-16 units; they go through wide characters into UTF-8 for comparison.
std::string ToUtf8(const CrashReportText& text) {
    std::string out;
    Platform::WideToUtf8(out, Platform::Utf16ToWide(std::u16string(text.Data(), text.Length())));
    return out;
}

class CrashReportTest : public ::testing::Test {
protected:
    // Points XDG_DATA_HOME at the temporary folder so the report path lands under it. Distinct
    // register values make misplaced registers visible in the dump.
    void SetUp() override {
        if (const char* old = std::getenv("XDG_DATA_HOME")) m_oldDataHome = old;
        setenv("XDG_DATA_HOME", m_dir.Path().c_str(), 1);
        m_context.Rax = 0x1111111111111111ull;
        m_context.Rbx = 0x2222;
        m_context.R8 = 0x8888;
        m_context.R15 = 0xF15;
        m_context.Rsp = 0x7FFC00001000ull;
        m_context.EFlags = 0x10246;
        m_pointers = {&m_record, &m_context};
    }
    void TearDown() override {
        if (m_oldDataHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_oldDataHome.c_str(), 1);
    }

    // Only access violations carry two parameters: whether the access was a write, and the
    // address. Rip is set to the fault address, as a real fault would leave it.
    void Fault(DWORD code, std::uintptr_t at, ULONG_PTR write = 0, ULONG_PTR address = 0) {
        m_record.ExceptionCode = code;
        m_record.ExceptionAddress = reinterpret_cast<PVOID>(at);
        m_record.NumberParameters = code == EXCEPTION_ACCESS_VIOLATION ? 2 : 0;
        m_record.ExceptionInformation[0] = write;
        m_record.ExceptionInformation[1] = address;
        m_context.Rip = at;
    }

    // RIP changes with each Fault call, so it is formatted from the context rather than written
    // out.
    std::string Registers() const {
        return "\r\nRegisters:\r\nRAX: 1111111111111111  RBX: 0000000000002222  RCX: 0000000000000000  RDX: "
               "0000000000000000\r\nRSI: 0000000000000000  RDI: 0000000000000000  RSP: 00007FFC00001000  RBP: "
               "0000000000000000\r\nR8:  0000000000008888  R9:  0000000000000000  R10: 0000000000000000  R11: "
               "0000000000000000\r\nR12: 0000000000000000  R13: 0000000000000000  R14: 0000000000000000  R15: "
               "0000000000000F15\r\nRIP: " +
               Hex(m_context.Rip, 16) + "  EFlags: 0000000000010246";
    }

    TempDir m_dir;
    std::string m_oldDataHome;
    EXCEPTION_RECORD m_record{};
    CONTEXT m_context{};
    EXCEPTION_POINTERS m_pointers{};
};

TEST_F(CrashReportTest, AFaultInTheProgramNamesItsModuleAndOffset) {
    const auto at = reinterpret_cast<std::uintptr_t>(&FaultingFunction);
    Fault(EXCEPTION_ACCESS_VIOLATION, at, 0, 0);
    Dl_info info{};
    ASSERT_TRUE(dladdr(reinterpret_cast<const void*>(&FaultingFunction), &info));
    const auto base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    std::string instruction;
    // The 16 bytes at the fault address, each as a space and two hex digits.
    for (int i = 0; i < 16; ++i) instruction += " " + Hex(reinterpret_cast<const unsigned char*>(at)[i], 2);

    CrashReport report(L"Lantern Works", L"Harbour Lights", 105, "tester");
    const std::string program = ProgramPath();
    // Outside a fault handler the walk cannot find the fault's frame, so the stack is the fault alone.
    const std::string expected =
        "\nWindows:  " + KernelVersion() + ", SP 0.0, Product Type 1\r\nProcess:  " + program +
        "\r\nGame Version: 105\tDistributor: tester\r\nModule:  " + program +
        "\r\nDate Modified:  " + ModifiedDate(program) +
        "\r\nException Code:  C0000005\r\nRead Address:  0000000000000000\r\nInstruction: " + instruction +
        Registers() + "\r\nCall Stack:\r\n" + Hex(base, 16) + "  " + program + "\r\n  +" + Hex(at - base, 8) +
        "  Exception Offset";
    EXPECT_EQ(ToUtf8(report.BuildCrashReport(&m_pointers)), expected);
}

TEST_F(CrashReportTest, AFaultOutsideEveryModuleShowsRawAddressesAndNoBytes) {
    struct Case {
        DWORD code;
        ULONG_PTR write;
        const char* accessLine;
    };
    const Case cases[] = {
        {EXCEPTION_ACCESS_VIOLATION, 0, "\r\nRead Address:  0000000000000010"},
        {EXCEPTION_ACCESS_VIOLATION, 1, "\r\nWrite Address:  0000000000000010"},
        {EXCEPTION_INT_DIVIDE_BY_ZERO, 0, ""},
        {EXCEPTION_ILLEGAL_INSTRUCTION, 0, ""},
    };
    CrashReport report(L"Lantern Works", L"Harbour Lights", 7, "default");
    for (const Case& c : cases) {
        Fault(c.code, 0x10, c.write, 0x10);
        const std::string text = ToUtf8(report.BuildCrashReport(&m_pointers));
        const std::string expected = "\r\nGame Version: 7\tDistributor: default\r\nException Addr:  0000000000000010" +
                                     std::string("\r\nException Code:  ") + Hex(c.code, 8) + c.accessLine +
                                     "\r\nInstruction:  ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ??" + Registers() +
                                     "\r\nCall Stack:\r\n0000000000000010";
        // Lines before the game version depend on the machine, so only the rest is compared.
        const std::size_t from = text.find("\r\nGame Version:");
        ASSERT_NE(from, std::string::npos);
        EXPECT_EQ(text.substr(from), expected);
    }
}

TEST_F(CrashReportTest, TheReportIsWrittenAsUtf16IntoTheSaveFolderOnlyWhenItExists) {
    Fault(EXCEPTION_ACCESS_VIOLATION, reinterpret_cast<std::uintptr_t>(&FaultingFunction));
    CrashReport report(L"Lantern Works", L"Harbour Lights", 105, "tester");
    const std::string folder = m_dir / "Lantern Works/Harbour Lights/tester";
    // The path is the data folder, then the company, the game and the distributor.
    EXPECT_EQ(report.ReportPath(), folder + "/error_report.txt");

    report.WriteCrashReport(&m_pointers);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "Lantern Works")) << "the report creates no folder";

    std::filesystem::create_directories(folder);
    // A longer earlier report, to show the new one replaces it rather than writing over its start.
    m_dir.Write("Lantern Works/Harbour Lights/tester/error_report.txt", std::string(100000, 'x'));
    report.WriteCrashReport(&m_pointers);
    const std::string bytes = TempDir::Read(folder + "/error_report.txt");
    const CrashReportText& text = report.BuildCrashReport(&m_pointers);
    // Two bytes per UTF-16 unit, low byte first, with no byte-order mark: the file starts with
    // "\n" as 0A 00.
    ASSERT_EQ(bytes.size(), 2 * text.Length()) << "the earlier report is replaced";
    EXPECT_EQ(bytes.substr(0, 20), std::string("\n\0W\0i\0n\0d\0o\0w\0s\0:\0 \0", 20));
    for (std::size_t i = 0; i < text.Length(); ++i) {
        ASSERT_EQ(static_cast<unsigned char>(bytes[2 * i]), text.Data()[i] & 0xFF) << i;
        ASSERT_EQ(static_cast<unsigned char>(bytes[2 * i + 1]), text.Data()[i] >> 8) << i;
    }
}

}  // namespace
