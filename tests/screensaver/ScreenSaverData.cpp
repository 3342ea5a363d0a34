#include "tests/screensaver/ScreenSaverData.h"

#include "tests/support/ImageWriter.h"
#include "tests/support/PackWriter.h"
#include "tests/support/XmlFiles.h"

namespace ScreenSaverTest {

namespace {

using TestSupport::XmlElement;

// A 4 x 4 picture of one colour, stored blue, green, red as TGA files are.
std::string SolidTga(unsigned char red, unsigned char green, unsigned char blue) {
    TestSupport::TgaLayout layout;
    layout.width = 4;
    layout.height = 4;
    for (int i = 0; i < 16; ++i)
        layout.pixels += std::string{static_cast<char>(blue), static_cast<char>(green), static_cast<char>(red)};
    return TestSupport::WriteTga(layout);
}

// Counts its updates and starts a timer once, which the next frame sees run out, so that a restarted
// scene shows it began again.
constexpr const char* kScript =
    "function init() updates = 0 fired = 0 scene:create_timer('tick', 0) end\n"
    "function update()\n"
    "  updates = updates + 1\n"
    "  scene:set_var('_updates', tostring(updates))\n"
    "  if scene:is_timer('tick') then fired = fired + 1 scene:set_var('_fired', tostring(fired)) end\n"
    "end\n";

}  // namespace

std::string BuildScenePack() {
    TestSupport::PackWriter pack;
    const XmlElement layer{"back", {{"position", "0 0"}, {"size", "683 384"}, {"shader", "red"}}, {}};
    const XmlElement script{"script", {{"file_name", "timer.lua"}}, {}};
    const XmlElement scene{
        "scene",
        {},
        {XmlElement{"layers", {}, {layer}}, XmlElement{"scripts", {}, {script}}, XmlElement{"maps", {}, {}}}};
    pack.AddFile("scenes/scene/scene.xml", TestSupport::BuildXml(scene));
    pack.AddFile("scenes/scene/timer.lua", kScript);
    pack.AddFile("scenes/scene/red.tga", SolidTga(kLayerRed, kLayerGreen, kLayerBlue));
    // A texture is named without its extension: the engine finds "red.tga" by trying each picture type.
    pack.AddFile(
        "scenes/scene/resources.xml",
        TestSupport::BuildResourceList({XmlElement{"shader", {{"name", "red"}, {"texture_name", "red"}}, {}}}));
    pack.AddFile("scenes/common/resources.xml", TestSupport::BuildResourceList({}));
    pack.AddFile("console/console.tga", SolidTga(0, 0, 0));
    return pack.Build();
}

std::string WithScenePack(const std::string& program) {
    return TestSupport::PackWriter::AppendPack(program, BuildScenePack());
}

}  // namespace ScreenSaverTest
