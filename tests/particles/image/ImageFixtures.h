// Small pictures of every format the decoder reads, encoded by the tests themselves, with the
// pixels each must decode to.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace ParticleTests {

struct ImageCase {
    std::string name;
    std::string bytes;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top
    int tolerance = 0;               // lossy formats
    int alpha = 255;                 // the alpha asked for
};

std::vector<ImageCase> ValidImages();

// Bytes from small numbers, for hand-built pictures.
std::string Chars(std::initializer_list<int> values);

}  // namespace ParticleTests
