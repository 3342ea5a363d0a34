/*
 * Installs one handler for SIGSEGV, SIGBUS, SIGFPE and SIGILL that runs on a private mmap'd signal
 * stack. The handler turns the signal and saved machine context into EXCEPTION_RECORD and CONTEXT
 * values, passes them to the filter, and then raises the signal again with its default action. The
 * filter and user pointer live in atomics shared by the guard and the handler. The constructor
 * sets them before installing the actions; the destructor clears them after restoring the old
 * actions.
 */
#include "platform/dbghelp/FaultGuard.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>

#include "platform/dbghelp/FaultStack.h"

namespace Platform {

namespace {

// The indices of this table match those of m_oldActions.
constexpr int kSignals[4] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// The page-fault error code's bit for a write access.
constexpr unsigned long long kPageFaultWrite = 0x2;

std::atomic<FaultGuard::Filter> g_filter{nullptr};
std::atomic<void*> g_user{nullptr};
std::atomic<bool> g_handling{false};

void OnFault(int signal, siginfo_t* info, void* userContext) {
    // The first fault sets the flag, and nothing ever clears it. Any later faulting thread parks
    // in pause, and the first fault's default action ends the process.
    if (g_handling.exchange(true)) {
        // Another thread's fault is being reported; the process ends with it.
        for (;;) pause();
    }
    EXCEPTION_RECORD record{};
    CONTEXT context{};
    FaultGuard::TranslateFault(signal, *info, userContext, record, context);
    EXCEPTION_POINTERS pointers{&record, &context};
    // A null filter is skipped, and the signal is still raised again below.
    if (const FaultGuard::Filter filter = g_filter.load()) filter(&pointers, g_user.load());

    // The signal stays blocked until the handler returns; then the default action ends the process.
    struct sigaction fallback {};
    // The signal is masked while the handler runs, so raise leaves it pending. On return it is
    // delivered with the default action, which ends the process.
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

}  // namespace

void FaultGuard::TranslateFault(int signal, const siginfo_t& info, const void* userContext, EXCEPTION_RECORD& record,
                                CONTEXT& context) {
    // The register indices are glibc's x86-64 gregs slots.
    const auto* registers = static_cast<const ucontext_t*>(userContext)->uc_mcontext.gregs;
    const auto reg = [registers](int index) { return static_cast<DWORD64>(registers[index]); };
    context.Rax = reg(REG_RAX);
    context.Rcx = reg(REG_RCX);
    context.Rdx = reg(REG_RDX);
    context.Rbx = reg(REG_RBX);
    context.Rsp = reg(REG_RSP);
    context.Rbp = reg(REG_RBP);
    context.Rsi = reg(REG_RSI);
    context.Rdi = reg(REG_RDI);
    context.R8 = reg(REG_R8);
    context.R9 = reg(REG_R9);
    context.R10 = reg(REG_R10);
    context.R11 = reg(REG_R11);
    context.R12 = reg(REG_R12);
    context.R13 = reg(REG_R13);
    context.R14 = reg(REG_R14);
    context.R15 = reg(REG_R15);
    context.Rip = reg(REG_RIP);
    context.EFlags = reg(REG_EFL);

    // The record is cleared so that cases which set nothing keep NumberParameters and the
    // parameters at 0, such as SIGFPE and SIGILL.
    record = EXCEPTION_RECORD();
    record.ExceptionAddress = reinterpret_cast<PVOID>(context.Rip);
    switch (signal) {
        case SIGSEGV:
        case SIGBUS:
            record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
            record.NumberParameters = 2;
            // A write sets parameter 0 to 1 and a read sets it to 0. SIGBUS takes the same path as
            // SIGSEGV.
            record.ExceptionInformation[0] = (reg(REG_ERR) & kPageFaultWrite) ? 1 : 0;
            record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info.si_addr);
            break;
        case SIGFPE:
            // Integer divide and integer overflow both map to the divide-by-zero code; every other
            // SIGFPE code maps to invalid operation.
            record.ExceptionCode = info.si_code == FPE_INTDIV || info.si_code == FPE_INTOVF
                                       ? EXCEPTION_INT_DIVIDE_BY_ZERO
                                       : EXCEPTION_FLT_INVALID_OPERATION;
            break;
        // SIGILL, and any other signal, is reported as an illegal instruction.
        default:
            record.ExceptionCode = EXCEPTION_ILLEGAL_INSTRUCTION;
            break;
    }
}

FaultGuard::FaultGuard(Filter filter, void* user) {
    // If the stack cannot be mapped, no handler is installed and IsInstalled stays false.
    void* stack = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack == MAP_FAILED) return;
    m_stack = stack;
    stack_t ours{};
    ours.ss_sp = m_stack;
    ours.ss_size = kStackSize;
    // The previous signal stack is saved in m_oldStack for the destructor. On failure the new
    // mapping is released.
    if (sigaltstack(&ours, &m_oldStack) != 0) {
        munmap(m_stack, kStackSize);
        m_stack = nullptr;
        return;
    }
    PrepareFaultStack();
    // The filter is stored before any action is installed, so a fault right after installation
    // already finds it.
    g_filter = filter;
    g_user = user;

    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // A fault inside the handler ends the process at once instead of nesting.
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
    // Each previous action is saved at its signal's index so the destructor can restore it.
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &action, &m_oldActions[i]);
    m_installed = true;
}

FaultGuard::~FaultGuard() {
    // A guard whose setup failed changed nothing, so there is nothing to restore.
    if (!m_installed) return;
    // The old actions come back before the filter is cleared and the stack is unmapped, so OnFault
    // is no longer installed by then.
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &m_oldActions[i], nullptr);
    g_filter = nullptr;
    g_user = nullptr;
    sigaltstack(&m_oldStack, nullptr);
    munmap(m_stack, kStackSize);
}

}  // namespace Platform
