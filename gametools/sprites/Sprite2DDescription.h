// Everything that decides how a sprite is built, gathered before it is built: filled by the sprite
// constructors that take code arguments, or from the attributes of a sprite node in a data file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/math/Vector2.h"
#include "gametools/sprites/GUIControlSounds.h"
#include "gametools/xml/XMLNode.h"

namespace Halvorn {
class Model;
class ShaderDescriptor;
}  // namespace Halvorn

namespace GameTools {

class DataKeeper;
class TexturePack;

struct Sprite2DDescription {
    // Widget kinds by the keyword of a node's "type".
    enum Type : std::uint32_t {
        TypeWindow = 0,
        TypeButton = 1,
        TypeCheckBox = 2,
        TypeSlider = 3,
        TypeScrollArea = 4,
        TypeTextLabel = 5,
        TypeEditBox = 6
    };
    // The source and destination factors of ordinary alpha blending.
    static constexpr std::uint32_t kBlendSourceAlpha = 4;
    static constexpr std::uint32_t kBlendInverseSourceAlpha = 5;

    Sprite2DDescription();

    // Fills the description from the node's attributes (nothing for a null node); resources come
    // from the registry. `soundsOn` is set for a button and cleared again by "no_sound".
    void Read(XMLNode<char>* node, DataKeeper& keeper, bool& soundsOn);

    // The code of a "type" keyword: anything unknown, the empty text included, is a window.
    static std::uint32_t TypeCode(const char* keyword);
    // The code of a blend factor keyword; nothing for an unknown one. Compared case-sensitively.
    static std::optional<std::uint32_t> BlendFactorCode(const char* keyword);

    std::uint32_t type = TypeWindow;
    Halvorn::Model* model = nullptr;                    // not owned
    const Halvorn::ShaderDescriptor* shader = nullptr;  // not owned
    TexturePack* texture_pack = nullptr;                // not owned
    std::string texture_name;
    std::string media_file;
    std::string alpha_file;
    std::string mask_file;
    std::string sound_name;
    std::string movement_file;
    bool has_position = false;
    Halvorn::Vector2 position;
    Halvorn::Vector2 scale{1.0f, 1.0f};
    Halvorn::Vector2 size;  // (-1, -1): the size of the texture
    Halvorn::Vector2 scale_uv{1.0f, 1.0f};
    bool mirror_horizontal = false;
    bool mirror_vertical = false;
    bool disable_blend = false;
    bool disable_filter = false;
    std::uint32_t blend_factor_src = kBlendSourceAlpha;
    std::uint32_t blend_factor_dst = kBlendInverseSourceAlpha;
    GUIControlSounds control_sounds;
    std::int32_t rotate_uv = 0;  // quarter turns, the sign gives the direction
    std::string name;
};

}  // namespace GameTools
