/*
 * Maps the fault names used by tests to Fault values and causes each fault in its own small
 * function. The functions are kept out of line and reach their targets through volatile globals,
 * so the compiler can neither fold a fault away nor prove that it happens. CauseFault ends in
 * abort, so it never returns even if the chosen function comes back.
 */
#include "tests/support/Faults.h"

#include <cstdlib>

namespace TestSupport {

namespace {

// Opaque to the optimiser, so that it cannot see the null pointer and turn the access into a trap.
int* volatile g_null = nullptr;
volatile int g_zero = 0;
volatile int g_seven = 7;
volatile int g_sink = 0;
using Code = void (*)();
// Held in a volatile, so the call is an indirect jump the compiler cannot resolve ahead of time.
volatile Code g_unmapped = reinterpret_cast<Code>(kUnmappedCode);

__attribute__((noinline, no_sanitize("address", "undefined"))) void ReadNull() { g_sink = *g_null; }
__attribute__((noinline, no_sanitize("address", "undefined"))) void WriteNull() { *g_null = 1; }
__attribute__((noinline, no_sanitize("address", "undefined"))) void DivideByZero() { g_sink = g_seven / g_zero; }
__attribute__((noinline)) void IllegalInstruction() { __builtin_trap(); }
__attribute__((noinline)) void JumpToUnmapped() { g_unmapped(); }

// Each level keeps a buffer alive across the call, so the recursion is neither a loop nor a tail call.
__attribute__((noinline, no_sanitize("address"))) int Recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    // g_zero is only ever read here, so this branch never returns and the recursion goes on until
    // the stack runs out; being volatile, the read cannot be dropped.
    if (g_zero != 0) return 0;
    return Recurse(depth + 1) + frame[0];
}

struct Named {
    const char* name;
    Fault fault;
};
// The names and faults are each unique, so FaultFromName and FaultName undo each other over these
// six entries.
constexpr Named kNames[] = {{"read", Fault::ReadNull},       {"write", Fault::WriteNull},
                            {"divide", Fault::DivideByZero}, {"illegal", Fault::IllegalInstruction},
                            {"jump", Fault::JumpToUnmapped}, {"overflow", Fault::OverflowStack}};

}  // namespace

bool FaultFromName(const std::string& name, Fault& fault) {
    for (const Named& named : kNames)
        if (name == named.name) {
            fault = named.fault;
            return true;
        }
    return false;
}

const char* FaultName(Fault fault) {
    for (const Named& named : kNames)
        if (fault == named.fault) return named.name;
    // Returned for a value outside the table, such as one cast from an integer.
    return "?";
}

void CauseFault(Fault fault) {
    switch (fault) {
        case Fault::ReadNull:
            ReadNull();
            break;
        case Fault::WriteNull:
            WriteNull();
            break;
        case Fault::DivideByZero:
            DivideByZero();
            break;
        case Fault::IllegalInstruction:
            IllegalInstruction();
            break;
        case Fault::JumpToUnmapped:
            JumpToUnmapped();
            break;
        case Fault::OverflowStack:
            g_sink = Recurse(0);
            break;
    }
    std::abort();
}

}  // namespace TestSupport
