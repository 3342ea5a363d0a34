/*
 * Names the saver program that the tests run, from TEST_SCREEN_SAVER_PROGRAM.
 */
#include "tests/platform/scrnsave/SaverProcess.h"

namespace ScrnSaveTest {

const char* SaverProgram() { return TEST_SCREEN_SAVER_PROGRAM; }

}  // namespace ScrnSaveTest
