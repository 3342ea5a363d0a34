/*
 * Program entry that passes its arguments to Platform::RunScreenSaver and exits with its result.
 */
#include "platform/scrnsave/ScrnSave.h"

int main(int argc, char** argv) { return Platform::RunScreenSaver(argc, argv); }
