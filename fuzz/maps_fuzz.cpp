// Reads arbitrary bytes as the kernel's list of memory mappings, the way the fault handler reads it:
// in pieces of any size. Every mapping handed on must be whole (end after start, a path within its
// buffer and terminated), never read out of bounds, and a stopped walk must stay stopped.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/support/FuzzSupport.h"
#include "platform/dbghelp/MapsParser.h"

namespace {

using Platform::MapsParser;
using Platform::MemoryMapping;

struct Walk {
    std::size_t seen = 0;
    std::size_t stopAfter = 0;
};

bool Check(const MemoryMapping& mapping, void* user) {
    auto& walk = *static_cast<Walk*>(user);
    if (mapping.end <= mapping.start) FuzzSupport::Fail("a mapping that ends before it starts");
    if (mapping.pathLength > MapsParser::kMaxPath) FuzzSupport::Fail("a path longer than its buffer");
    if (mapping.path[mapping.pathLength] != 0) FuzzSupport::Fail("a path without its terminator");
    if (std::strlen(mapping.path) > mapping.pathLength) FuzzSupport::Fail("a path past its length");
    if (walk.stopAfter != 0 && walk.seen >= walk.stopAfter) FuzzSupport::Fail("a mapping after the walk stopped");
    ++walk.seen;
    return walk.stopAfter == 0 || walk.seen < walk.stopAfter;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > FuzzSupport::kMaxInput) return 0;
    // The first byte chooses the piece size, the second after how many mappings the walk stops.
    const std::size_t piece = data[0] % 64 + 1;
    Walk walk;
    walk.stopAfter = data[1] % 8;
    const char* text = reinterpret_cast<const char*>(data + 2);
    const std::size_t length = size - 2;
    MapsParser parser(Check, &walk);
    bool going = true;
    for (std::size_t at = 0; at < length; at += piece)
        going = parser.Feed(text + at, piece < length - at ? piece : length - at) && going;
    parser.Finish();
    return 0;
}
