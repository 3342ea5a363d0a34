// Builds the demo data:
//   make_demo_data <sources folder> <root folder> [font folder]
//     the game's packs under its root folder;
//   make_demo_data screensaver <sources folder> <screensaver program> <output program> [font folder]
//     a copy of the screensaver program with its scene's pack and the trailer appended.
// Every file is written beside its final name and renamed over it, so a failed build leaves the old
// files whole.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "datatools/PackWriter.h"
#include "demo/DemoData.h"

namespace {

void WriteReplacing(const std::filesystem::path& target, const std::string& bytes, bool executable) {
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    const std::filesystem::path temporary = target.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    if (executable) std::filesystem::permissions(temporary, std::filesystem::perms(0755));
    std::filesystem::rename(temporary, target);
    std::printf("make_demo_data: %s, %zu bytes\n", target.string().c_str(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    const bool screensaver = argc > 1 && std::string(argv[1]) == "screensaver";
    if (screensaver ? (argc < 5 || argc > 6) : (argc < 3 || argc > 4)) {
        std::fprintf(stderr,
                     "usage: make_demo_data <sources folder> <root folder> [font folder]\n"
                     "       make_demo_data screensaver <sources folder> <screensaver program> <output program> [font "
                     "folder]\n");
        return 2;
    }
    try {
        DemoData::Options options;
        if (screensaver) {
            options.sources = argv[2];
            if (argc == 6) options.fontFolder = argv[5];
            const std::string pack = DemoData::BuildScreenSaverPack(options);
            WriteReplacing(argv[4], DataTools::PackWriter::AppendPack(DemoData::ReadFile(argv[3]), pack), true);
            return 0;
        }
        options.sources = argv[1];
        if (argc == 4) options.fontFolder = argv[3];
        for (const auto& [name, pack] : DemoData::BuildPacks(options))
            WriteReplacing(std::filesystem::path(argv[2]) / name, pack, false);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_demo_data: %s\n", error.what());
        return 1;
    }
    return 0;
}
