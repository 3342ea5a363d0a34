// Catches the processor faults of the program (invalid memory access, bus error, arithmetic fault,
// illegal instruction) while it exists, and hands each to a filter as the Windows records of the
// fault. The program never resumes after a fault: once the filter returns, the signal's default
// action ends the process, so that it dies by the signal it got.
//
// The filter runs inside a signal handler, on a stack of its own (so that a stack overflow is
// reported too): it may use only calls that are safe there, and everything it needs must be
// prepared before the guard is made. One fault is handled at a time; another thread that faults
// meanwhile waits for the process to end.
#pragma once

#include <csignal>
#include <cstddef>

#include "platform/dbghelp/DbgHelp.h"

namespace Platform {

class FaultGuard {
public:
    using Filter = void (*)(const EXCEPTION_POINTERS* pointers, void* user);

    static constexpr std::size_t kStackSize = 64 * 1024;

    // Installs the handler for the calling thread's faults; the actions and the signal stack that
    // were there before come back when the guard goes. One guard at a time.
    FaultGuard(Filter filter, void* user);
    ~FaultGuard();
    FaultGuard(const FaultGuard&) = delete;
    FaultGuard& operator=(const FaultGuard&) = delete;

    // False when the handler could not be installed (the signal stack could not be had).
    bool IsInstalled() const { return m_installed; }

    // The Windows records of a fault, as the handler gives them to the filter.
    static void TranslateFault(int signal, const siginfo_t& info, const void* userContext, EXCEPTION_RECORD& record,
                               CONTEXT& context);

private:
    bool m_installed = false;
    void* m_stack = nullptr;
    stack_t m_oldStack{};
    struct sigaction m_oldActions[4]{};
};

}  // namespace Platform
