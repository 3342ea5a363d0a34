// The one object through which the game and the scene player put anything 2-D on screen: a picture
// from a material, a frame of a texture pack, a frame-by-frame picture that moves and resizes its
// window from a movement file, a video, a model shown in the GUI, or a GUI control. A sprite is
// built from a description, owns the widget that draws it and registers with the sprite manager,
// which drives its frames each frame.
//
// Three kinds, tested in this order wherever behaviour differs: a pack sprite has a texture pack, a
// movement sprite has movement offsets, every other sprite is plain.
//
// The movement file (little-endian): u32 total size (the file's length), the magic "HVMVF", u32
// version 100, a point list of per-frame window offsets from the sprite's position and a point list
// of per-frame window sizes (each a u32 count and that many pairs of f32).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "gametools/xml/XMLNode.h"

namespace Halvorn {
class AnimationControl;
class GUIWindow;
class Model;
class ShaderDescriptor;
struct ClipBox;
}  // namespace Halvorn

namespace GameTools {

class DataKeeper;
class TexturePack;
class VideoPlayer;
struct GUIControlSounds;
struct Sprite2DDescription;
struct TexturePackLayer;

class Sprite2D {
public:
    // From a sprite node (null: every default) with resources from the registry. A movement file
    // that cannot be read is logged and thrown as Error; an unknown blend keyword is fatal.
    Sprite2D(XMLNode<char>* node, DataKeeper& keeper);
    // A model shown through a material, at the position.
    Sprite2D(const Halvorn::Vector2& position, Halvorn::Model* model, const Halvorn::ShaderDescriptor* shader);
    // A picture of the material: the interface's most common sprite.
    Sprite2D(const Halvorn::ShaderDescriptor* shader, const Halvorn::Vector2& position, const Halvorn::Vector2& size,
             const Halvorn::Vector2& scaleUv);
    // A layer of a texture pack, placed by the offset of the layer's first frame.
    Sprite2D(TexturePack* pack, const std::string& layerName);
    // Deletes the widget (or the video player that owns it) and leaves the sprite manager's list.
    virtual ~Sprite2D();
    Sprite2D(const Sprite2D&) = delete;
    Sprite2D& operator=(const Sprite2D&) = delete;

    // Reads the movement file of a material whose first layer has `frameCount` frames; every
    // refusal is FileError. Counts are checked against the bytes that remain before allocating.
    static void ReadMovementFile(const std::string& path, std::uint32_t frameCount,
                                 std::vector<Halvorn::Vector2>& offsets, std::vector<Halvorn::Vector2>& sizes);

    // The widget of the sprite's type, created through the GUI manager without a parent; an unknown
    // type is logged and gives a plain window.
    Halvorn::GUIWindow* CreateGUIControl(const Halvorn::ShaderDescriptor* source, const Halvorn::Vector2& position,
                                         const Halvorn::Vector2& size, const Halvorn::Model* model,
                                         const GUIControlSounds& sounds);

    // Under the parent sprite's window, or (null) under no window at the detached depth.
    void SetParent(Sprite2D* parentSprite);
    void AttachToWindow(Halvorn::GUIWindow* parentWindow);

    // In the parent window's GUI units. A pack sprite is placed by its frames' offsets, a movement
    // sprite by its movement offsets.
    void SetPosition(const Halvorn::Vector2& point);
    const Halvorn::Vector2* GetPosition() const;
    Halvorn::Vector2 GetAbsolutePosition() const;
    void SetAbsolutePosition(const Halvorn::Vector2& point);

    void SetScale(const Halvorn::Vector2& factors);
    // The colour keeps the alpha as given; the window gets it clamped to [0, 1].
    void SetAlpha(float value);
    float AddAlpha(float delta);
    // A new material of its own for the window's model, alpha-blended.
    void SetShaderDescriptor(const Halvorn::ShaderDescriptor& descriptor);

    // The pivot in pixels from the window's corner, the angle in degrees.
    void SetRotation(const Halvorn::Vector2& centre, float degrees);
    void UpdateTransform();

    // Whether the point (GUI units) lies over a set bit of the current pack frame's mask; a frame
    // without mask always hits, a point that maps to no pixel misses.
    bool HitTest(const Halvorn::Vector2& point) const;

    // The per-frame steps of the sprite manager.
    void UpdatePackFrame();
    void ApplyMovementFrame();

    bool sounds_on = false;
    std::string name;
    std::uint32_t type = 0;
    Halvorn::GUIWindow* window = nullptr;  // owned through the GUI manager's lists
    bool rotated = false;
    float angle = 0.0f;
    Halvorn::Vector2 pivot;
    std::unique_ptr<Halvorn::ClipBox> clip_box;
    bool mirrored_h = false;
    bool mirrored_v = false;
    TexturePack* texture_pack = nullptr;  // owned by the resource registry
    std::string pack_sprite_name;
    TexturePackLayer* pack_layer = nullptr;
    std::int32_t pack_frame_shown = -1;
    Halvorn::Vector2 pack_position;
    Halvorn::Vector2 scale{1.0f, 1.0f};
    // The window's size at scale 1, from the last scale that was not 0.
    Halvorn::Vector2 unscaled_size;
    Halvorn::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    VideoPlayer* video_player = nullptr;  // owned; the player owns the window of a video sprite
    std::vector<Halvorn::Vector2> movement_offsets;
    std::vector<Halvorn::Vector2> movement_sizes;
    Halvorn::Vector2 movement_base;
    bool disable_blend = false;
    bool disable_filter = false;
    std::uint32_t blend_factor_src = 4;
    std::uint32_t blend_factor_dst = 5;
    // Selects the pack frame or the movement frame; a pack sprite's own clock, else the first
    // material layer's.
    Halvorn::AnimationControl* frame_clock = nullptr;
    Halvorn::AnimationControl* model_animation = nullptr;  // the window model's, not owned

private:
    // What the destructor does; also undoes a constructor that fails after registering.
    void Release();
    // Takes the widget out of the GUI manager's list of its kind and deletes it.
    void DestroyWindow();
    void Init(const Sprite2DDescription& description);
    void LoadMovementFile(const std::string& fileName, const Sprite2DDescription& description);
    // The keys a node gives the built sprite: colour, alpha, state, blending and clipping.
    void ApplyNode(XMLNode<char>& node, Sprite2DDescription& description);
    // The current frame of the pack layer, frame 0 when the clock is past the layer's frames.
    std::size_t PackFrameIndex() const;
    std::uint32_t MovementFrameIndex() const;
    // Sets the clip box to the window's absolute rectangle.
    void UpdateClipBox();
    void WriteQuadUv(const float (&uv)[4][2]);

    std::unique_ptr<Halvorn::AnimationControl> m_packClock;
};

}  // namespace GameTools
