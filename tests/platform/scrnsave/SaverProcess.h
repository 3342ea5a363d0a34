// The tests' screen saver, run as a child process whose output the tests read.
#pragma once

#include "tests/support/ChildProcess.h"

namespace ScrnSaveTest {

using TestSupport::ChildProcess;

// The tests' screen saver, built beside the tests.
const char* SaverProgram();

}  // namespace ScrnSaveTest
