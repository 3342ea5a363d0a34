/*
 * Turns the attributes of one sprite node into a Sprite2DDescription, looking up models, shaders
 * and texture packs by name in the DataKeeper. Read fills only the fields whose attributes are
 * present, so the header's defaults or values set beforehand stay for the rest. TypeCode and
 * BlendFactorCode map a keyword to its index in a fixed list, and that index is the numeric code.
 */
#include "gametools/sprites/Sprite2DDescription.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/strings/StringUtils.h"
#include "engine/render/model/Model.h"
#include "engine/render/shader/Shader.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/xml/XMLAttributeReaders.h"

namespace GameTools {

namespace {

// Both numbers of a pair; ones the text lacks are 0.
Halvorn::Vector2 ReadPair(const char* text) {
    float values[2] = {0.0f, 0.0f};
    ParseFloatList(text, values, 2);
    return {values[0], values[1]};
}

// Any text that CAtoi reads as a nonzero integer counts as true.
bool Flag(const char* text) { return Halvorn::CAtoi(text) != 0; }

// The colour, alpha, sound and mask files that go with a picture or a video.
void ReadMediaCompanions(XMLNode<char>& node, Sprite2DDescription& description) {
    ReadStringAttribute(node, "video_alpha_file", description.alpha_file);
    ReadStringAttribute(node, "alpha_mask_file", description.mask_file);
    ReadStringAttribute(node, "sound_name", description.sound_name);
}

}  // namespace

Sprite2DDescription::Sprite2DDescription() = default;

std::uint32_t Sprite2DDescription::TypeCode(const char* keyword) {
    // The index in this list is the code and follows the Type enum's order: "check_box" is 2,
    // TypeCheckBox.
    static constexpr const char* kKeywords[] = {"window",      "button",     "check_box", "slider",
                                                "scroll_area", "text_label", "edit_box"};
    if (!keyword) return TypeWindow;
    for (std::uint32_t code = 0; code < std::size(kKeywords); ++code)
        if (std::strcmp(keyword, kKeywords[code]) == 0) return code;
    return TypeWindow;
}

std::optional<std::uint32_t> Sprite2DDescription::BlendFactorCode(const char* keyword) {
    // The index is the code: "src_alpha" is 4 and "one_minus_src_alpha" is 5, which are the
    // header's kBlendSourceAlpha and kBlendInverseSourceAlpha.
    static constexpr const char* kKeywords[] = {"zero",
                                                "one",
                                                "dst_color",
                                                "one_minus_dst_color",
                                                "src_alpha",
                                                "one_minus_src_alpha",
                                                "dst_alpha",
                                                "one_minus_dst_alpha",
                                                "src_alpha_saturate",
                                                "src_color",
                                                "one_minus_src_color"};
    if (!keyword) return std::nullopt;
    for (std::uint32_t code = 0; code < std::size(kKeywords); ++code)
        if (std::strcmp(keyword, kKeywords[code]) == 0) return code;
    return std::nullopt;
}

void Sprite2DDescription::Read(XMLNode<char>* node, DataKeeper& keeper, bool& soundsOn) {
    if (!node) return;
    if (node->HasAttribute("type")) {
        const char* keyword = node->GetAttribute("type");
        // An empty "type" gives a window, as an unknown word does. Button sounds and control
        // sounds are read only when the attribute is present.
        type = keyword && *keyword ? TypeCode(keyword) : TypeWindow;
        if (type == TypeButton) {
            soundsOn = true;
            // A button without "no_sound" always sets soundsOn to true, and any nonzero "no_sound"
            // turns it off again. Other types leave soundsOn unchanged.
            if (const char* noSound = node->GetAttribute("no_sound"); noSound && Flag(noSound)) soundsOn = false;
        }
        control_sounds.Read(*node);
    }
    ReadStringAttribute(*node, "name", name);
    ReadStringAttribute(*node, "texture_name", texture_name);
    if (const char* text = node->GetAttribute("scale")) scale = ReadPair(text);
    if (const char* text = node->GetAttribute("scale_uv")) scale_uv = ReadPair(text);
    if (const char* text = node->GetAttribute("flip_uv")) {
        // Only whether each letter occurs anywhere in the text counts: "hv" sets both flags, and a
        // text with neither letter clears both.
        mirror_horizontal = std::strchr(text, 'v') != nullptr;
        mirror_vertical = std::strchr(text, 'h') != nullptr;
    }
    ReadBoolAttribute(*node, "disable_blend", disable_blend);
    ReadBoolAttribute(*node, "disable_filter", disable_filter);
    if (const char* text = node->GetAttribute("rotate_uv")) {
        const int turns = Halvorn::CAtoi(text);
        // Values outside -4..4 fall back to 0, so 3 is kept and 5 gives no rotation.
        rotate_uv = turns >= -4 && turns <= 4 ? turns : 0;
    }
    if (const char* text = node->GetAttribute("model")) model = keeper.GetModel(text);
    // These sources exclude each other in this order. With a shader, video_file and diffuse_file
    // are ignored, and a video is chosen over a picture. The alpha, mask and sound files are read
    // only for a video or a picture.
    if (const char* text = node->GetAttribute("shader")) {
        shader = keeper.GetShader(text);
        ReadStringAttribute(*node, "movement_file", movement_file);
    } else if (const char* video = node->GetAttribute("video_file")) {
        media_file = video;
        ReadMediaCompanions(*node, *this);
    } else if (const char* picture = node->GetAttribute("diffuse_file")) {
        media_file = picture;
        ReadMediaCompanions(*node, *this);
    }
    if (const char* text = node->GetAttribute("texture_pack")) texture_pack = keeper.GetTexturePack(text);
    if (node->HasAttribute("position")) {
        has_position = true;
        const char* text = node->GetAttribute("position");
        // A value that names a model known to the keeper takes the lower corner of that model's
        // bounding box; anything else is read as two numbers.
        if (text && keeper.HasModel(text)) {
            const Halvorn::BoundingBox& box = keeper.GetModel(text)->boundingBox;
            position = {box.min.x, box.min.y};
        } else {
            position = ReadPair(text);
        }
    }
    const char* sizeText = node->GetAttribute("size");
    // A sprite with only a shader and no size of its own gets (-1, -1), which is the texture's
    // size. Otherwise size changes only when the node has a size.
    if (shader && !model && !texture_pack && !node->HasAttribute("size"))
        size = {-1.0f, -1.0f};
    else if (node->HasAttribute("size"))
        size = ReadPair(sizeText);
}

}  // namespace GameTools
