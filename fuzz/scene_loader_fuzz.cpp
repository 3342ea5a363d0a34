// Reads arbitrary bytes as a scene file beside a fixed include library and two included scenes:
// includes, templates and the layer pass must end in the loader's fatal error or a processed tree,
// never in a crash, a read out of bounds or an endless expansion.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "fuzz/support/FuzzSupport.h"
#include "scenetools/loader/SceneLoader.h"

namespace {

const char kLibrary[] = "<library><a file_name='a.xml'/><b file_name='b.xml'/></library>";
const char kSceneA[] =
    "<a_scene><animations><anim_a/><lamp_tpl>lit</lamp_tpl></animations>"
    "<layers><door_tpl x='1' template='b:base'><knob size='9'/></door_tpl></layers></a_scene>";
const char kSceneB[] = "<b_scene><layers><base z='1'/><b2/></layers><maps><map_b/></maps></b_scene>";

FuzzSupport::InputFile Fixed(const std::string& name, const char* text) {
    return FuzzSupport::InputFile(name, reinterpret_cast<const std::uint8_t*>(text),
                                  std::char_traits<char>::length(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    // The included files stay for the whole run.
    static const FuzzSupport::InputFile library = Fixed("includes_lib.xml", kLibrary);
    static const FuzzSupport::InputFile sceneA = Fixed("a.xml", kSceneA);
    static const FuzzSupport::InputFile sceneB = Fixed("b.xml", kSceneB);
    const FuzzSupport::InputFile input("scene.xml", data, size);
    SceneTools::SceneLoader loader;
    try {
        const std::unique_ptr<GameTools::XMLNode<char>> root = loader.Load(input.Name());
        for (const auto& [layer, file] : loader.GetNestedPlayers()) {
            FuzzSupport::Touch(reinterpret_cast<const std::uint8_t*>(layer.data()), layer.size());
            FuzzSupport::Touch(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
        }
    } catch (const Halvorn::Error&) {
    }
    return 0;
}
