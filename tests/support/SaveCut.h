// Saves cut short by a full disk. Each save runs in a child process whose files cannot grow past a
// limit (RLIMIT_FSIZE, with SIGXFSZ ignored, so that the write fails as on a full disk instead of
// ending the child), and the test then checks in its own process that the old file still loads.
#pragma once

#include <cstdint>
#include <functional>

namespace TestSupport {

// The limits step by this many bytes.
inline constexpr std::uint64_t kSaveCutStep = 64;

// Runs `save` in a child process under each limit 0, 64, 128, ... below `newSize` (the size of the
// largest file the save writes) and calls `check` with the limit after each. `save` must end
// normally or with an exception of the file layer, which the child takes as the cut it is; a child
// that dies, hangs or ends otherwise is a test failure. `save` runs in the child: gtest checks go
// in `check`.
void CheckSaveCuts(std::uint64_t newSize, const std::function<void()>& save,
                   const std::function<void(std::uint64_t limit)>& check);

}  // namespace TestSupport
