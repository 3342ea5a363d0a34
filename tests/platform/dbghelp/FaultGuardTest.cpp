// Each fault happens in a child process, which reports through a pipe what the guard's filter was
// given and then dies as the guard lets it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <memory>

#include "platform/dbghelp/FaultGuard.h"
#include "platform/dbghelp/FaultStack.h"
#include "platform/dbghelp/ProcessModules.h"
#include "tests/support/Faults.h"

namespace {

using Platform::FaultGuard;
using TestSupport::Fault;

// The most frames a report can hold. A stack overflow is expected to fill all of them.
constexpr std::size_t kFrames = 20;

// What the child's filter saw.
struct Seen {
    // Exception code as the guard's filter received it. Report replaces it with 0xDEAD when it is
    // given a user pointer.
    DWORD code;
    DWORD parameters;
    // ExceptionInformation[0], the access kind: 0 for a read and 1 for a write in the cases below.
    ULONG_PTR access;
    // ExceptionInformation[1], the address that was accessed.
    ULONG_PTR address;
    // Where the exception record says the fault happened. The tests expect it to equal rip.
    std::uintptr_t faultAddress;
    DWORD64 rip;
    DWORD64 rsp;
    // How many entries of frame CaptureFaultStack filled, at most kFrames.
    std::size_t frames;
    std::uintptr_t frame[kFrames];
};

// Report receives no descriptor, so the child stores the pipe's write end here before it installs
// the guard. In the parent it stays -1.
int g_report = -1;

// Copies what the filter was given into a Seen and sends it to the parent with one write of the
// whole struct.
void Report(const EXCEPTION_POINTERS* pointers, void* user) {
    Seen seen{};
    seen.code = pointers->ExceptionRecord->ExceptionCode;
    seen.parameters = pointers->ExceptionRecord->NumberParameters;
    // Both information words are copied even when NumberParameters is 0. The tests read them only
    // when parameters were expected.
    seen.access = pointers->ExceptionRecord->ExceptionInformation[0];
    seen.address = pointers->ExceptionRecord->ExceptionInformation[1];
    seen.faultAddress = reinterpret_cast<std::uintptr_t>(pointers->ExceptionRecord->ExceptionAddress);
    seen.rip = pointers->ContextRecord->Rip;
    seen.rsp = pointers->ContextRecord->Rsp;
    // The walk starts at the faulting address, so frame[0] should be that address.
    seen.frames = Platform::CaptureFaultStack(seen.faultAddress, seen.frame, kFrames);
    if (user) seen.code = 0xDEADu;  // the user pointer must come through as given
    (void)!write(g_report, &seen, sizeof seen);
}

// The parent's view of one child: whether a complete Seen arrived, its contents, and the child's
// wait status.
struct Outcome {
    bool reported = false;
    Seen seen{};
    int status = 0;
};

// Forks a child that installs the guard and faults. The parent reads the child's report from the
// pipe, then reaps the child.
Outcome RunFault(Fault fault) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The child keeps only the write end of the pipe.
        close(ends[0]);
        g_report = ends[1];
        // Core dumps are turned off, so a child dying by signal leaves no core file.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        FaultGuard guard(Report, nullptr);
        // If the guard cannot be installed, the child exits with status 3 and sends no report, so
        // reported stays false.
        if (!guard.IsInstalled()) _exit(3);
        TestSupport::CauseFault(fault);
    }
    // The parent closes its copy of the write end. When the child dies the read end then reaches
    // end-of-file, so the loop cannot block.
    close(ends[1]);
    Outcome outcome;
    std::size_t got = 0;
    ssize_t n = 0;
    // The loop reads until all of a Seen has arrived or read returns 0 or -1. A pipe may hand over
    // the struct in pieces.
    while (got < sizeof outcome.seen &&
           (n = read(ends[0], reinterpret_cast<char*>(&outcome.seen) + got, sizeof outcome.seen - got)) > 0)
        got += static_cast<std::size_t>(n);
    // A short or missing report counts as not reported.
    outcome.reported = got == sizeof outcome.seen;
    close(ends[0]);
    waitpid(child, &outcome.status, 0);
    return outcome;
}

// True when the address and RunFault belong to the same module, compared by base address. False if
// either lookup fails.
bool InThisProgram(std::uintptr_t address) {
    auto module = std::make_unique<Platform::ModuleInfo>();
    auto self = std::make_unique<Platform::ModuleInfo>();
    return Platform::FindModule(address, *module) &&
           Platform::FindModule(reinterpret_cast<std::uintptr_t>(&RunFault), *self) && module->base == self->base;
}

// Each case gives the signal the child must die by, the Windows exception code and parameter count
// it must report, and, for access violations, the expected access kind.
TEST(FaultGuard, EachFaultReachesTheFilterAsItsWindowsRecordAndTheProcessDiesByItsSignal) {
    struct Case {
        Fault fault;
        int signal;
        DWORD code;
        DWORD parameters;
        ULONG_PTR access;
    };
    const Case cases[] = {
        {Fault::ReadNull, SIGSEGV, EXCEPTION_ACCESS_VIOLATION, 2, 0},
        {Fault::WriteNull, SIGSEGV, EXCEPTION_ACCESS_VIOLATION, 2, 1},
        {Fault::DivideByZero, SIGFPE, EXCEPTION_INT_DIVIDE_BY_ZERO, 0, 0},
        {Fault::IllegalInstruction, SIGILL, EXCEPTION_ILLEGAL_INSTRUCTION, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TestSupport::FaultName(c.fault));
        const Outcome outcome = RunFault(c.fault);
        ASSERT_TRUE(outcome.reported);
        EXPECT_TRUE(WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == c.signal) << outcome.status;
        EXPECT_EQ(outcome.seen.code, c.code);
        EXPECT_EQ(outcome.seen.parameters, c.parameters);
        if (c.parameters) {
            EXPECT_EQ(outcome.seen.access, c.access);
            EXPECT_EQ(outcome.seen.address, 0u);
        }
        // The stack starts at the faulting instruction, in this program, and goes on to its callers.
        EXPECT_EQ(outcome.seen.faultAddress, outcome.seen.rip);
        // At least the faulting function and its caller.
        ASSERT_GE(outcome.seen.frames, 2u);
        EXPECT_EQ(outcome.seen.frame[0], outcome.seen.faultAddress);
        EXPECT_TRUE(InThisProgram(outcome.seen.frame[0]));
        EXPECT_TRUE(InThisProgram(outcome.seen.frame[1]));
    }
}

// Here the fault address is itself unmapped code, so the stack holds that address alone.
TEST(FaultGuard, AJumpToAnUnmappedAddressIsReportedWithoutWalkingFromThere) {
    const Outcome outcome = RunFault(Fault::JumpToUnmapped);
    ASSERT_TRUE(outcome.reported);
    EXPECT_TRUE(WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == SIGSEGV) << outcome.status;
    EXPECT_EQ(outcome.seen.code, EXCEPTION_ACCESS_VIOLATION);
    EXPECT_EQ(outcome.seen.faultAddress, TestSupport::kUnmappedCode);
    // For a jump, the accessed address and the fault address are the same.
    EXPECT_EQ(outcome.seen.address, TestSupport::kUnmappedCode);
    EXPECT_EQ(outcome.seen.access, 0u);
    // The walk stops after the first frame and does not read from the unmapped address.
    EXPECT_EQ(outcome.seen.frames, 1u);
}

// The report can only be made on the guard's own signal stack. The recursion fills all kFrames
// entries with addresses in this program.
TEST(FaultGuard, AStackOverflowIsReportedFromTheGuardsOwnStack) {
    const Outcome outcome = RunFault(Fault::OverflowStack);
    ASSERT_TRUE(outcome.reported);
    EXPECT_TRUE(WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == SIGSEGV) << outcome.status;
    EXPECT_EQ(outcome.seen.code, EXCEPTION_ACCESS_VIOLATION);
    EXPECT_EQ(outcome.seen.access, 1u);  // the call that found no room pushed its return address
    EXPECT_EQ(outcome.seen.frames, kFrames);
    for (std::size_t i = 0; i < kFrames; ++i) EXPECT_TRUE(InThisProgram(outcome.seen.frame[i])) << i;
}

// A handler that does nothing. Its address is compared later, to check the guard's handler
// replaced it and that it was then restored.
void Untouched(int) {}

// The test first installs its own handler for the four fault signals and records the current
// signal stack. It then checks that the guard replaces both while it exists and gives both back
// when it is destroyed.
TEST(FaultGuard, TheActionsAndTheSignalStackBeforeItComeBackWhenItGoes) {
    struct sigaction mine {};
    mine.sa_handler = Untouched;
    sigemptyset(&mine.sa_mask);
    struct sigaction before[4];
    const int signals[4] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
    // before[i] receives the actions that were in place before, so the loop below can put them
    // back.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(sigaction(signals[i], &mine, &before[i]), 0);
    stack_t stackBefore{};
    ASSERT_EQ(sigaltstack(nullptr, &stackBefore), 0);
    {
        int user = 0;
        // The user pointer is not null, but nothing faults here, so Report is never called.
        FaultGuard guard(Report, &user);
        ASSERT_TRUE(guard.IsInstalled());
        struct sigaction during {};
        sigaction(SIGSEGV, nullptr, &during);
        // The guard's handler must run on the alternate stack, or a stack overflow would leave it
        // no room to run.
        EXPECT_TRUE(during.sa_flags & SA_ONSTACK);
        EXPECT_NE(reinterpret_cast<void*>(during.sa_sigaction), reinterpret_cast<void*>(&Untouched));
        stack_t stackDuring{};
        sigaltstack(nullptr, &stackDuring);
        EXPECT_EQ(stackDuring.ss_size, FaultGuard::kStackSize);
    }
    for (int i = 0; i < 4; ++i) {
        struct sigaction after {};
        // The same call reads the action left by the guard and puts back the one saved at the
        // start, so later tests see the original handlers.
        sigaction(signals[i], &before[i], &after);
        EXPECT_EQ(reinterpret_cast<void*>(after.sa_handler), reinterpret_cast<void*>(&Untouched)) << signals[i];
    }
    stack_t stackAfter{};
    sigaltstack(nullptr, &stackAfter);
    // The signal stack recorded at the start must be back, both its address and its size.
    EXPECT_EQ(stackAfter.ss_sp, stackBefore.ss_sp);
    EXPECT_EQ(stackAfter.ss_size, stackBefore.ss_size);
}

}  // namespace
