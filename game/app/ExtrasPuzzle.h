// The bonus jigsaw puzzle's records that the profile keeps: which of its pieces were collected
// during play, and the saved state of the puzzle itself.
#pragma once

#include <cstdint>
#include <vector>

namespace Halvorn {
class FileBinary;
}

namespace TheGame {

class ExtrasPuzzle {
public:
    static constexpr std::uint32_t kPieceCount = 35;

    // One flag per piece index, 1 when collected; a valid record holds kPieceCount entries.
    class CollectorState {
    public:
        virtual ~CollectorState() = default;

        // u32 count, then the count u32 flags. A count the bytes left cannot hold is a FileError.
        void Write(Halvorn::FileBinary& file) const;
        void Read(Halvorn::FileBinary& file);

        std::vector<std::uint32_t> pieces;
    };

    // The puzzle's saved parts: which pieces became available, which slot of the panel holds which
    // of them, which were placed, and how many available pieces were brought to the panel.
    class State {
    public:
        virtual ~State() = default;

        // u8 valid flag, the three lists (u32 count, then count i32 each), i32 next. A count the
        // bytes left cannot hold is a FileError.
        void Write(Halvorn::FileBinary& file) const;
        void Read(Halvorn::FileBinary& file);

        bool valid = false;
        std::vector<std::int32_t> available;
        std::vector<std::int32_t> panelSequence;
        std::vector<std::int32_t> placed;
        std::int32_t next = 0;
    };
};

}  // namespace TheGame
