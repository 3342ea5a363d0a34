// Writes the particle image tests' own pictures into a folder, as seeds for particles_image_fuzz:
//   build/test/fuzz/fuzz_make_particle_image_seeds fuzz/seeds/particles_image
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/particles/image/ImageFixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    for (const ParticleTests::ImageCase& c : ParticleTests::ValidImages()) {
        std::string name;
        // Letters and digits become lower case and anything else '_': a case named "Grey 8-bit" is
        // written as "grey_8_bit", with no extension added.
        for (char ch : c.name)
            name += std::isalnum(static_cast<unsigned char>(ch)) ? static_cast<char>(std::tolower(ch)) : '_';
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        out.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        // This also fails for a file that never opened, and it ends the run at the first failure.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
