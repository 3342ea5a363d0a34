// The tests' screen saver, built beside the tests, run as a child process.
#pragma once

#include "tests/support/ChildProcess.h"

namespace ScrnSaveTest {

using TestSupport::ChildProcess;

inline const char* SaverProgram() { return TEST_SCREEN_SAVER_PROGRAM; }

}  // namespace ScrnSaveTest
