// The picture harnesses: one reader each, chosen by the input file's extension.
#pragma once

#include <cstddef>
#include <cstdint>

namespace FuzzSupport {

// Loads the input as the picture file `name` ("fuzz.bmp") the way the engine loads pictures: the
// header alone, then the pixels. A picture that loads must hold the bytes its size claims and agree
// with its header.
void LoadPicture(const char* name, const std::uint8_t* data, std::size_t size);

}  // namespace FuzzSupport
