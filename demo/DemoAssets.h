// The generated part of the demo data: flat-colour pictures with their texture registry, fonts
// rasterised from a system font face, sine-tone sounds and the logo video.
#pragma once

#include <pugixml.hpp>
#include <string>

#include "demo/DemoData.h"

namespace DemoData {

// Adds to `files` everything the asset list `assets` (the root of "assets.xml") describes.
void AddAssets(const pugi::xml_node& assets, const std::string& fontFolder, Files& files);

}  // namespace DemoData
