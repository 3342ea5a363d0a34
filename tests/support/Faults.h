// Processor faults on purpose, for the tests of the fault guard and the crash report. Each ends the
// calling process unless a handler catches the fault; the sanitizers are kept out of them so that
// the processor, not a sanitizer check, sees the fault.
#pragma once

#include <string>

namespace TestSupport {

enum class Fault { ReadNull, WriteNull, DivideByZero, IllegalInstruction, JumpToUnmapped, OverflowStack };

// The address that JumpToUnmapped jumps to: never mapped (below the lowest address Linux maps).
inline constexpr unsigned long kUnmappedCode = 0x10;

// "read", "write", "divide", "illegal", "jump", "overflow"; false for another name.
bool FaultFromName(const std::string& name, Fault& fault);
const char* FaultName(Fault fault);

[[noreturn]] void CauseFault(Fault fault);

}  // namespace TestSupport
