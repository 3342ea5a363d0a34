// Facts about the system for a crash report. All but GetLocalUtcOffset are safe inside a signal
// handler; the offset is read ahead, when the handler is set up.
#pragma once

#include <cstdint>

namespace Platform {

// The kernel's release as three numbers ("6.1.0-18-amd64" gives 6, 1, 0); a part that is missing
// reads 0. False when the release cannot be read.
bool GetKernelVersion(int& major, int& minor, int& build);

// Seconds to add to UTC for the local time now.
std::int64_t GetLocalUtcOffset();

// Month (1-12), day and year of the file's last modification in the local time given by the
// offset. False when the file cannot be opened for reading.
bool GetFileModifiedDate(const char* path, std::int64_t utcOffset, int& month, int& day, int& year);

}  // namespace Platform
