// Builds the demo game's data pack from the text sources in the repository: the XML and Lua files
// are taken as they are, and every picture, font, sound and video the asset list names is made in
// code, so that the same sources always give the same bytes.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace DemoData {

struct Options {
    // The folder holding "assets.xml" and the "data" tree.
    std::string sources;
    // Where the font faces the asset list names are found.
    std::string fontFolder = "/usr/share/fonts/truetype/dejavu";
};

// The whole file. Throws std::runtime_error naming it when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// The files by their path under the game's root ("data/ui/gui_loaded.xml"), "/" between folders.
using Files = std::map<std::string, std::string>;

// The files the game reads on its way to the main menu; each one missing ends it with a fatal report.
const std::vector<std::string>& RequiredFiles();

// Every file of the pack. Throws std::runtime_error when a source or a font face cannot be read.
Files BuildFiles(const Options& options);

// What the files refer to and no file provides: one line each, "<referring file>: <kind> '<name>'".
std::vector<std::string> FindMissingReferences(const Files& files);

// The packs by their path under the game's root ("data/pack0.pak"), with their bytes: one pack per
// top folder of the files, since the engine mounts a pack for the names under its own folder.
// Throws std::runtime_error naming every missing reference and required file.
using Packs = std::map<std::string, std::string>;
Packs BuildPacks(const Options& options);

// The files the screensaver reads at start: its scene, both resource lists, the console's texture,
// the texture registry and the texts.
const std::vector<std::string>& ScreenSaverRequiredFiles();

// The screensaver's pack from its own sources ("demo/sources/screensaver"): every file lies under
// "data/" and is stored without it, since the screensaver mounts its appended pack under "data\".
// Throws std::runtime_error as BuildPacks does.
std::string BuildScreenSaverPack(const Options& options);

}  // namespace DemoData
