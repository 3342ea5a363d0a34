// Builds the demo game's data packs under the game's root folder:
// make_demo_data <sources folder> <root folder> [font folder]. Each pack is written beside its final
// name and renamed over it, so a failed build leaves the old packs whole.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "demo/DemoData.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: make_demo_data <sources folder> <root folder> [font folder]\n");
        return 2;
    }
    try {
        DemoData::Options options;
        options.sources = argv[1];
        if (argc == 4) options.fontFolder = argv[3];
        const DemoData::Packs packs = DemoData::BuildPacks(options);
        for (const auto& [name, pack] : packs) {
            const std::filesystem::path target = std::filesystem::path(argv[2]) / name;
            std::filesystem::create_directories(target.parent_path());
            const std::filesystem::path temporary = target.string() + ".new";
            {
                std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                out.write(pack.data(), static_cast<std::streamsize>(pack.size()));
                if (!out) throw std::runtime_error("cannot write " + temporary.string());
            }
            std::filesystem::rename(temporary, target);
            std::printf("make_demo_data: %s, %zu bytes\n", target.string().c_str(), pack.size());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_demo_data: %s\n", error.what());
        return 1;
    }
    return 0;
}
