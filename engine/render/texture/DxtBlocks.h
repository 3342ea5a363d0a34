// Software decoding of the block-compressed texture formats DXT1 to DXT5, for when there is no
// device to take the blocks as they are. A block covers 4 x 4 texels.
#pragma once

#include <cstdint>

namespace Halvorn {

enum class DxtKind { Dxt1, Dxt2, Dxt3, Dxt4, Dxt5 };

// Bytes of one block: 8 for DXT1, 16 for the others.
std::uint32_t DxtBlockBytes(DxtKind kind);

// Decodes one block into texels[row][column] as red, green, blue, alpha. Premultiplied colour
// (DXT2, DXT4) is left as stored.
void DecodeDxtBlock(DxtKind kind, const std::uint8_t* block, std::uint8_t (&texels)[4][4][4]);

}  // namespace Halvorn
