/*
 * Each constructor fills a Sprite2DDescription and passes it to Init. Init makes the widget from
 * the first source given (model, material, media file, texture pack, else none), picks the frame
 * clock and registers with the sprite manager last. Release, run by the destructor or by a failing
 * node constructor, undoes this in the order clock, widget, registration, then clip box. Position,
 * scale and rotation setters branch on the sprite kind and end in UpdateTransform. The per-frame
 * steps rewrite the window's position, size and quad coordinates from the clock's frame, and
 * HitTest maps a point back into the pack frame's bit mask.
 */
#include "gametools/sprites/Sprite2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIScrollArea.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/model/ClipBox.h"
#include "engine/render/model/Model.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/texture/Texture2D.h"
#include "gametools/files/PointList.h"
#include "gametools/sprites/Sprite2DDescription.h"
#include "gametools/sprites/SpriteManager.h"
#include "gametools/sprites/TexturePack.h"
#include "gametools/video/VideoPlayer.h"

namespace GameTools {

using Halvorn::GUIManager;
using Halvorn::GUIWindow;
using Halvorn::Vector2;
using Halvorn::Vector3;

namespace {

// Passed as both the lowest and the highest version ReadFileHeader accepts, so only version 100
// passes.
constexpr std::uint32_t kMovementVersion = 100;
constexpr std::uint32_t kMovementFileLimit = 0x200000;
// Float difference below which two values count as equal: used for unit scales, for a full turn
// and for the negative-size test in Init.
constexpr float kTolerance = 0.0001f;
constexpr float kPi = 3.1415927f;

Vector2 Add(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
Vector2 Subtract(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }

// True when either component is off 1 by at least kTolerance; for example (1.00005, 1) counts as
// 1, so Init skips scaling it.
bool DiffersFromOne(const Vector2& v) {
    return std::fabs(v.x - 1.0f) >= kTolerance || std::fabs(v.y - 1.0f) >= kTolerance;
}

// A null window or a window without a model gives no shader.
Halvorn::Shader* ModelShader(const GUIWindow* window) {
    return window && window->model ? window->model->shader.get() : nullptr;
}

// The material's first layer, or null when it has none.
Halvorn::AnimationControl* FirstLayerAnimation(Halvorn::Shader* shader) {
    if (!shader || shader->layerStates.empty()) return nullptr;
    return shader->layerStates.front()->animation.get();
}

// Starts from a translation by zero and writes the x and y diagonal entries.
Halvorn::Matrix4 Scaling(float x, float y) {
    Halvorn::Matrix4 m = Halvorn::Matrix4::Translation(Vector3{});
    m.m[0] = x;
    m.m[5] = y;
    return m;
}

// Writes the cosine and sine of the angle into the x-y block of a zero translation.
Halvorn::Matrix4 Rotation(float radians) {
    Halvorn::Matrix4 m = Halvorn::Matrix4::Translation(Vector3{});
    m.m[0] = std::cos(radians);
    m.m[1] = -std::sin(radians);
    m.m[4] = std::sin(radians);
    m.m[5] = std::cos(radians);
    return m;
}

Halvorn::Matrix4 Move(const Vector2& by) { return Halvorn::Matrix4::Translation(Vector3{by.x, by.y, 0.0f}); }

// A null attribute text becomes an empty wide string, so an error message can still be built from
// it.
std::wstring Wide(const char* text) { return Halvorn::ToWide(text ? text : ""); }

}  // namespace

// The description is read and built first; the node's keys that act on the finished widget
// (colour, alpha, blending, clipping) come afterwards in ApplyNode.
Sprite2D::Sprite2D(XMLNode<char>* node, DataKeeper& keeper) {
    Sprite2DDescription description;
    description.Read(node, keeper, sounds_on);
    Init(description);
    // Without a node there are no keys to apply, and the description's defaults stand.
    if (!node) return;
    try {
        ApplyNode(*node, description);
    } catch (...) {
        // A sprite whose constructor fails is never deleted: nothing of it may stay registered.
        Release();
        // Rethrown after Release, so the caller sees the original exception and no registration or
        // widget of this sprite remains.
        throw;
    }
}

Sprite2D::Sprite2D(const Vector2& position, Halvorn::Model* model, const Halvorn::ShaderDescriptor* shader) {
    Sprite2DDescription description;
    description.model = model;
    description.shader = shader;
    description.position = position;
    description.has_position = true;
    description.size = {1.0f, 1.0f};
    Init(description);
}

Sprite2D::Sprite2D(const Halvorn::ShaderDescriptor* shader, const Vector2& position, const Vector2& size,
                   const Vector2& scaleUv) {
    Sprite2DDescription description;
    description.shader = shader;
    description.position = position;
    description.has_position = true;
    description.size = size;
    description.scale_uv = scaleUv;
    Init(description);
}

// Without has_position, Init places the pack sprite at its first frame's offset.
Sprite2D::Sprite2D(TexturePack* pack, const std::string& layerName) {
    Sprite2DDescription description;
    description.texture_pack = pack;
    description.texture_name = layerName;
    Init(description);
}

Sprite2D::~Sprite2D() { Release(); }

// Steps run in a fixed order: frame_clock is cleared with the clock it may point to, and clip_box
// is reset only after DestroyWindow, which compares the children's clip boxes against it.
void Sprite2D::Release() {
    m_packClock.reset();
    frame_clock = nullptr;
    DestroyWindow();
    if (SpriteManager* manager = SpriteManager::Instance()) manager->sprites.Remove(this);
    clip_box.reset();
}

void Sprite2D::DestroyWindow() {
    // A second call finds no window and does nothing, so Release may follow a DestroyWindow from
    // Init.
    if (!window) return;
    // The member is nulled before anything is deleted, so the sprite never holds the pointer being
    // freed.
    GUIWindow* own = std::exchange(window, nullptr);
    // Children keep the clip box they were given; it goes with this sprite.
    if (clip_box)
        for (GUIWindow* child : own->children)
            if (child->clipBox == clip_box.get()) child->SetClipBox(nullptr);
    // A video sprite's window is deleted with its player and never goes through the GUI manager's
    // lists.
    if (video_player) {
        // The player owns its window.
        delete std::exchange(video_player, nullptr);
        return;
    }
    // Without a GUI manager the widget is left as it is.
    GUIManager* gui = GUIManager::Instance();
    if (!gui) return;
    // A label found in the text label list goes through DestroyTextLabel; one that is not there
    // falls through to the plain window list below.
    if (type == Sprite2DDescription::TypeTextLabel) {
        auto* label = static_cast<Halvorn::GUITextLabel*>(own);
        const std::vector<Halvorn::GUITextLabel*>& labels = gui->textLabels.Objects();
        if (std::find(labels.begin(), labels.end(), label) != labels.end()) {
            gui->DestroyTextLabel(label);
            return;
        }
    }
    // Each Remove reports whether the widget was in that list, which decides whether it is
    // deleted.
    bool found = false;
    switch (type) {
        case Sprite2DDescription::TypeButton:
            found = gui->buttons.Remove(static_cast<Halvorn::GUIButton*>(own));
            break;
        case Sprite2DDescription::TypeCheckBox:
            found = gui->checkBoxes.Remove(static_cast<Halvorn::GUICheckBox*>(own));
            break;
        case Sprite2DDescription::TypeSlider:
            found = gui->sliders.Remove(static_cast<Halvorn::GUISlider*>(own));
            break;
        case Sprite2DDescription::TypeScrollArea:
            found = gui->scrollAreas.Remove(static_cast<Halvorn::GUIScrollArea*>(own));
            break;
        case Sprite2DDescription::TypeEditBox:
            found = gui->editBoxes.Remove(static_cast<Halvorn::GUIEditBox*>(own));
            break;
        default:
            break;
    }
    // Plain windows, and the window that stands in for a control the GUI could not make.
    if (!found) found = gui->windows.Remove(own);
    // A widget found in no list is not deleted here.
    if (!found) return;
    gui->RemoveTopWindow(own);
    delete own;
}

// Every field is reset first, and the widget source is chosen by the first of model, shader, media
// file and texture pack that the description gives; everything after that branch works on
// whichever window it produced.
void Sprite2D::Init(const Sprite2DDescription& description) {
    scale = {1.0f, 1.0f};
    color = {1.0f, 1.0f, 1.0f, 1.0f};
    pack_position = {};
    texture_pack = nullptr;
    name = description.name;
    type = description.type;
    disable_blend = description.disable_blend;
    disable_filter = description.disable_filter;
    blend_factor_src = description.blend_factor_src;
    blend_factor_dst = description.blend_factor_dst;
    video_player = nullptr;
    movement_base = {};
    rotated = false;
    angle = 0.0f;
    pivot = {};
    mirrored_h = mirrored_v = false;
    clip_box.reset();

    const GUIControlSounds& sounds = description.control_sounds;
    if (description.model) {
        // A model's control takes description.scale as its size argument, not description.size.
        window =
            CreateGUIControl(description.shader, description.position, description.scale, description.model, sounds);
    } else if (description.shader) {
        window = CreateGUIControl(description.shader, description.position, description.size, nullptr, sounds);
        // Both sizes negative asks for the first layer texture's own pixel size: a 128 by 64
        // texture makes a 128 by 64 window; without a texture, pixels keeps its default value.
        if (description.size.x < -kTolerance && description.size.y < -kTolerance) {
            Vector2 pixels;
            Halvorn::Shader* shader = ModelShader(window);
            if (shader && !shader->layers.empty())
                if (const Halvorn::Texture2D* texture = shader->GetLayerTexture(0))
                    pixels = {static_cast<float>(texture->width), static_cast<float>(texture->height)};
            window->SetSize(pixels);
        }
        if (!description.movement_file.empty()) {
            try {
                LoadMovementFile(description.movement_file, description);
            } catch (...) {
                // The sprite is not yet registered at this point, so removing the widget is all
                // there is to undo before rethrowing.
                DestroyWindow();
                throw;
            }
        }
    } else if (!description.media_file.empty()) {
        VideoDescription video;
        video.diffuseFile = description.media_file;
        video.alphaFile = description.alpha_file;
        video.maskFile = description.mask_file;
        video.soundName = description.sound_name;
        // The player builds the window itself; the sprite only keeps a pointer to it and makes
        // both visible.
        video_player = new VideoPlayer(video, nullptr, description.position, description.size, nullptr);
        window = video_player->window;
        video_player->visible = true;
        window->visible = true;
        window->UpdateVisible();
    } else if (description.texture_pack) {
        texture_pack = description.texture_pack;
        pack_sprite_name = description.texture_name;
        // An unknown layer name gives a null layer, and then no first frame, no offset and a frame
        // count from GetFrameCount.
        pack_layer = texture_pack->GetLayer(pack_sprite_name);
        pack_frame_shown = -1;
        const TexturePackFrame* first =
            pack_layer && !pack_layer->frames.empty() ? pack_layer->frames.front().get() : nullptr;
        // A first frame marked kNoPage gets no material at all; any other frame uses the pack's
        // shader.
        const Halvorn::ShaderDescriptor* source =
            first && first->page == TexturePackFrame::kNoPage ? nullptr : texture_pack->shader;
        window = CreateGUIControl(source, description.position, description.size, nullptr, sounds);
        if (first) pack_position = first->offset;
        // An explicit position overrides the first frame's offset as the sprite's logical
        // position.
        if (description.has_position) pack_position = description.position;
        // The pixel mask decides the hover, not the rectangle.
        window->hoverLocked = true;
    } else {
        window = CreateGUIControl(nullptr, description.position, description.size, nullptr, sounds);
    }

    // Texture coordinates can only be scaled when the window has a model.
    if (DiffersFromOne(description.scale_uv) && window->model)
        window->model->ScaleTextureCoordinates(description.scale_uv);
    // At this point scale is (1, 1), so SetScale takes the window's current size as the unscaled
    // size.
    if (DiffersFromOne(description.scale)) SetScale(description.scale);

    model_animation = window->model ? window->model->animationControl.get() : nullptr;

    // The pack clock runs at the layer's frames per second and loops only with more than one
    // frame; UpdatePackFrame shows the starting frame at once instead of waiting for the manager's
    // first step.
    if (texture_pack) {
        const std::uint32_t count = texture_pack->GetFrameCount(pack_sprite_name);
        // Mode 1: a looping clock shows its last frame for a whole frame time before it wraps.
        m_packClock = std::make_unique<Halvorn::AnimationControl>(count, 1);
        m_packClock->playing = true;
        m_packClock->time = 0.0f;
        m_packClock->speed = pack_layer ? pack_layer->frames_per_second : 0.0f;
        m_packClock->loop = count > 1;
        frame_clock = m_packClock.get();
        UpdatePackFrame();
    } else {
        // Other sprites follow the material's first layer clock, or none when the window has no
        // shader or layer.
        frame_clock = FirstLayerAnimation(ModelShader(window));
    }

    if (description.mirror_horizontal) {
        window->MirrorTextureHorizontally();
        // The flags record the mirroring so HitTest can undo it and UpdatePackFrame can reapply it
        // to each new frame.
        mirrored_h = !mirrored_h;
    }
    if (description.mirror_vertical) {
        window->MirrorTextureVertically();
        mirrored_v = !mirrored_v;
    }
    // The sign gives the direction and the magnitude the number of quarter turns: -2 calls
    // RotateTexture90(false) twice.
    const std::int32_t turns = description.rotate_uv;
    for (std::int32_t i = 0; i < std::abs(turns); ++i) window->RotateTexture90(turns > 0);

    // Registered last, so any exception thrown above leaves nothing in the manager's list.
    if (SpriteManager* manager = SpriteManager::Instance()) manager->sprites.Add(this);
}

void Sprite2D::ReadMovementFile(const std::string& path, std::uint32_t frameCount, std::vector<Vector2>& offsets,
                                std::vector<Vector2>& sizes) {
    const std::unique_ptr<Halvorn::FileBinary> file =
        Halvorn::FileManager::Instance()->OpenForRead(path, kMovementFileLimit);
    // The header comes first, then the offsets list, then the sizes list, in that order.
    Halvorn::ReadFileHeader(*file, path, "HVMVF", kMovementVersion, kMovementVersion);
    const std::wstring name = Halvorn::ToWide(path);
    ReadPointList(*file, offsets, name);
    ReadPointList(*file, sizes, name);
    // Both lists must match the material's frame count: 12 frames with 11 offsets or 11 sizes
    // throws.
    if (offsets.size() != frameCount || offsets.size() != sizes.size())
        throw Halvorn::FileError(L"Incorrect '" + name + L"' file. (incorrect frames count)");
}

void Sprite2D::LoadMovementFile(const std::string& fileName, const Sprite2DDescription& description) {
    Halvorn::Shader* shader = ModelShader(window);
    const std::string texture = shader ? shader->GetLayerFileName(0, 0) : std::string();
    std::string path;
    // The file name is resolved against the first layer texture's file name.
    Halvorn::ResolveRelativePath(texture, fileName, path);
    // Without a layer the count is 0, so only a file with two empty lists passes the check.
    const std::uint32_t frameCount = shader && !shader->layers.empty() ? shader->layers.front()->frameCount : 0;
    try {
        ReadMovementFile(path, frameCount, movement_offsets, movement_sizes);
    } catch (const Halvorn::FileError& error) {
        // Partial lists are cleared so the sprite is never treated as a movement sprite with
        // half-read data.
        movement_offsets.clear();
        movement_sizes.clear();
        Halvorn::LogError(error.GetText());
        throw Halvorn::Error(error.GetText());
    }
    // The description's position becomes the base that each frame's offset is added to.
    movement_base = description.position;
}

// Buttons and check boxes take the click and select sounds and edit boxes the typing sound;
// sounds_on false mutes buttons only.
GUIWindow* Sprite2D::CreateGUIControl(const Halvorn::ShaderDescriptor* source, const Vector2& position,
                                      const Vector2& size, const Halvorn::Model* model,
                                      const GUIControlSounds& sounds) {
    GUIManager* gui = GUIManager::Instance();
    GUIWindow* made = nullptr;
    switch (type) {
        case Sprite2DDescription::TypeWindow:
            made = gui->CreateWindow(position, size, model, source, nullptr);
            break;
        case Sprite2DDescription::TypeButton:
            if (Halvorn::GUIButton* button = gui->CreateButton(position, size, model, source)) {
                button->clickSound = sounds.button_click_sound;
                button->selectSound = sounds.button_select_sound;
                if (!sounds_on) button->muted = true;
                made = button;
            }
            break;
        case Sprite2DDescription::TypeCheckBox:
            if (Halvorn::GUICheckBox* box = gui->CreateCheckBox(position, size, model, source)) {
                box->clickSound = sounds.button_click_sound;
                box->selectSound = sounds.button_select_sound;
                made = box;
            }
            break;
        case Sprite2DDescription::TypeSlider:
            made = gui->CreateSlider(position, size, model, source);
            break;
        case Sprite2DDescription::TypeScrollArea:
            made = gui->CreateScrollArea(position, size, model, source);
            break;
        case Sprite2DDescription::TypeTextLabel:
            made = gui->CreateTextLabel(position, size, model, source, nullptr);
            break;
        case Sprite2DDescription::TypeEditBox:
            if (Halvorn::GUIEditBox* box = gui->CreateEditBox(position, size, model, source, nullptr)) {
                box->typingSound = sounds.editbox_print_sound;
                made = box;
            }
            break;
        default:
            break;
    }
    // A known type whose creator returns null also reaches this point and is logged with the same
    // message before a plain window is made.
    if (made) return made;
    Halvorn::LogError(L"(Sprite2D::CreateGUIControl): Unknown '" + std::to_wstring(type) + L"' sprite type");
    return gui->CreateWindow(position, size, model, source, nullptr);
}

void Sprite2D::ApplyNode(XMLNode<char>& node, Sprite2DDescription& description) {
    if (const char* text = node.GetAttribute("color")) {
        // The colour list is parsed into a buffer that starts all zero.
        float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        ParseFloatList(text, rgba, 4);
        color = {rgba[0], rgba[1], rgba[2], rgba[3]};
        window->SetColor(color);
    }
    // Read after colour, so an alpha attribute replaces the colour's alpha component.
    if (const char* text = node.GetAttribute("alpha")) SetAlpha(static_cast<float>(Halvorn::CAtof(text)));
    if (const char* text = node.GetAttribute("enabled")) {
        window->enabled = Halvorn::CAtoi(text) != 0;
        window->UpdateEnabled();
    }
    if (const char* text = node.GetAttribute("click_priority")) window->clickPriority = Halvorn::CAtoi(text);

    const std::wstring element = Halvorn::ToWide(node.GetName());
    Halvorn::Shader* shader = ModelShader(window);
    // Copies the description's current factors into the sprite and, when the window has a
    // material, into the material as well.
    const auto writeFactors = [&] {
        blend_factor_src = description.blend_factor_src;
        blend_factor_dst = description.blend_factor_dst;
        if (!shader) return;
        shader->blendSource = description.blend_factor_src;
        shader->blendDestination = description.blend_factor_dst;
    };
    // The mode is applied first; a blend_factor_src or blend_factor_dst attribute read after it
    // replaces that one factor, so "add" with a given destination factor keeps only its source.
    // "none" sets disable_blend and writes the factors unchanged.
    if (node.HasAttribute("blend_mode")) {
        const char* text = node.GetAttribute("blend_mode");
        const std::string mode = text ? text : "";
        if (mode == "normal") {
            description.blend_factor_src = 4;
            description.blend_factor_dst = 5;
        } else if (mode == "add") {
            description.blend_factor_src = 4;
            description.blend_factor_dst = 1;
        } else if (mode == "multiply") {
            description.blend_factor_src = 2;
            description.blend_factor_dst = 0;
        } else if (mode == "none") {
            disable_blend = true;
        } else {
            Halvorn::LogFatal(L"wrong blend_mode: " + Wide(text) + L" node: " + element);
        }
        writeFactors();
    }
    if (node.HasAttribute("blend_factor_src")) {
        const char* text = node.GetAttribute("blend_factor_src");
        const std::optional<std::uint32_t> code = Sprite2DDescription::BlendFactorCode(text);
        if (!code) Halvorn::LogFatal(L"wrong blend_factor_src: " + Wide(text) + L" node: " + element);
        description.blend_factor_src = *code;
        writeFactors();
    }
    if (node.HasAttribute("blend_factor_dst")) {
        const char* text = node.GetAttribute("blend_factor_dst");
        const std::optional<std::uint32_t> code = Sprite2DDescription::BlendFactorCode(text);
        if (!code) Halvorn::LogFatal(L"wrong blend_factor_dst: " + Wide(text) + L" node: " + element);
        description.blend_factor_dst = *code;
        writeFactors();
    }
    if (const char* text = node.GetAttribute("clip"); text && Halvorn::CAtoi(text) != 0) {
        // Created with an empty box, then sized to the window's absolute rectangle before the
        // window receives it.
        clip_box = std::make_unique<Halvorn::ClipBox>(Halvorn::BoundingBox{});
        UpdateClipBox();
        window->SetClipBox(clip_box.get());
    }
}

void Sprite2D::UpdateClipBox() {
    if (!clip_box) return;
    // From absolute (10, 20) and window size (100, 50) the box spans (10, 20) to (110, 70).
    const Vector2 low = GetAbsolutePosition();
    clip_box->box = Halvorn::BoundingBox(Vector3{low.x, low.y, 0.0f},
                                         Vector3{low.x + window->size.x, low.y + window->size.y, 0.0f});
}

void Sprite2D::SetParent(Sprite2D* parentSprite) {
    window->SetParent(parentSprite ? parentSprite->window : nullptr);
    // A new parent moves the absolute rectangle, so the clip box is refreshed.
    UpdateClipBox();
}

void Sprite2D::AttachToWindow(GUIWindow* parentWindow) {
    window->SetParent(parentWindow);
    UpdateClipBox();
    UpdateTransform();
}

std::size_t Sprite2D::PackFrameIndex() const {
    // For example, a clock at frame 7 on a five-frame layer gives frame 0.
    if (!pack_layer || !frame_clock) return 0;
    const std::size_t frame = frame_clock->currentFrame;
    return frame < pack_layer->frames.size() ? frame : 0;
}

std::uint32_t Sprite2D::MovementFrameIndex() const { return frame_clock ? frame_clock->currentFrame : 0; }

// Pack and movement sprites report their stored logical position, not the window's, which is
// shifted by the current frame.
const Vector2* Sprite2D::GetPosition() const {
    if (texture_pack) return &pack_position;
    if (!movement_offsets.empty()) return &movement_base;
    return &window->position;
}

void Sprite2D::SetPosition(const Vector2& point) {
    if (texture_pack) {
        pack_position = point;
        Vector2 placed = point;
        if (pack_layer && !pack_layer->frames.empty())
            placed = Add(point, Subtract(pack_layer->frames[PackFrameIndex()]->offset, pack_layer->frames[0]->offset));
        window->SetPosition(placed);
    } else if (!movement_offsets.empty()) {
        movement_base = point;
        const std::uint32_t frame = MovementFrameIndex();
        // A frame past the offsets places the window at the point itself.
        window->SetPosition(frame < movement_offsets.size() ? Add(point, movement_offsets[frame]) : point);
    } else {
        window->SetPosition(point);
    }
    UpdateTransform();
}

// The logical position plus the window's global position.
Vector2 Sprite2D::GetAbsolutePosition() const { return Add(*GetPosition(), window->GetGlobalPosition()); }

void Sprite2D::SetAbsolutePosition(const Vector2& point) {
    // The parent's absolute position is subtracted so the point is stored in parent units.
    const Vector2 origin = window->parent ? window->parent->GetAbsolutePosition() : Vector2{};
    SetPosition(Subtract(point, origin));
}

// A window 200 wide at scale 2 gives an unscaled width of 100, so SetScale to 3 then makes it 300.
void Sprite2D::SetScale(const Vector2& factors) {
    // The size at scale 1 comes from the last scale that was not 0: dividing by a 0 scale would
    // leave every later size NaN.
    if (scale.x != 0.0f) unscaled_size.x = window->size.x / scale.x;
    if (scale.y != 0.0f) unscaled_size.y = window->size.y / scale.y;
    window->SetSize({unscaled_size.x * factors.x, unscaled_size.y * factors.y});
    scale = factors;
    UpdateTransform();
}

void Sprite2D::SetAlpha(float value) {
    color.a = value;
    window->SetAlpha(value);
}

float Sprite2D::AddAlpha(float delta) {
    // The sum is clamped: 0.9 plus 0.3 gives 1, and the clamped value is both stored and returned.
    const float value = std::clamp(color.a + delta, 0.0f, 1.0f);
    color.a = value;
    window->SetAlpha(value);
    return value;
}

// A live Shader goes through SetUniqueShader, a plain descriptor through SetShader; either way the
// material is then set to source-alpha blending.
void Sprite2D::SetShaderDescriptor(const Halvorn::ShaderDescriptor& descriptor) {
    if (Halvorn::Model* model = window->model) {
        if (const auto* live = dynamic_cast<const Halvorn::Shader*>(&descriptor))
            model->SetUniqueShader(*live);
        else
            model->SetShader(descriptor);
        if (Halvorn::Shader* shader = model->shader.get()) {
            shader->alphaBlend = true;
            shader->blendSource = Sprite2DDescription::kBlendSourceAlpha;
            shader->blendDestination = Sprite2DDescription::kBlendInverseSourceAlpha;
        }
    }
    // A pack sprite keeps its own clock: the pack, not the material, numbers its frames.
    if (!texture_pack) frame_clock = FirstLayerAnimation(ModelShader(window));
}

void Sprite2D::SetRotation(const Vector2& centre, float degrees) {
    pivot = centre;
    // Reduced into [0, 360): -90 has a truncated quotient of 0, stays -90 and becomes 270; 725
    // becomes 5.
    float reduced = degrees - 360.0f * std::trunc(degrees / 360.0f);
    if (reduced < 0.0f) reduced += 360.0f;
    angle = reduced;
    // Angles within kTolerance of 0 or 360, such as 359.99995, count as unrotated.
    rotated = reduced >= kTolerance && 360.0f - reduced >= kTolerance;
    UpdateTransform();
}

void Sprite2D::UpdateTransform() {
    window->transformed = rotated;
    // An unrotated window keeps its old transform matrix but stops using it.
    if (!rotated) return;
    using Halvorn::Matrix4;
    // The unit quad is scaled to the window size, turned about the pivot (so the pivot is in
    // pixels) and moved to the absolute position.
    const Matrix4 turn =
        Matrix4::Multiply(Move(pivot), Matrix4::Multiply(Rotation(angle * kPi / 180.0f), Move({-pivot.x, -pivot.y})));
    window->transform = Matrix4::Multiply(Move(window->GetAbsolutePosition()),
                                          Matrix4::Multiply(turn, Scaling(window->size.x, window->size.y)));
}

bool Sprite2D::HitTest(const Vector2& point) const {
    // A sprite without pack frames hits everywhere.
    if (!pack_layer || pack_layer->frames.empty()) return true;
    const TexturePackFrame& item = *pack_layer->frames[PackFrameIndex()];
    if (item.mask.empty()) return true;

    // Worked in doubles, each step truncated as pixel coordinates are: a zero-size window or a
    // singular transform gives NaN, which maps to no pixel.
    double x = 0.0;
    double y = 0.0;
    if (window->transformed) {
        Halvorn::Matrix4 inverse = window->transform;
        inverse.Invert();
        const Vector3 local = Vector3::Transform(Vector3{point.x, point.y, 0.0f}, inverse);
        // The inverse maps the point onto the unit quad, and multiplying by the size gives pixels.
        x = std::trunc(static_cast<double>(local.x) * window->size.x);
        y = std::trunc(static_cast<double>(local.y) * window->size.y);
    } else {
        // Unrotated, the window corner is its global position plus its own position.
        const Vector2 origin = Add(window->GetGlobalPosition(), window->position);
        x = std::trunc(static_cast<double>(point.x) - origin.x);
        y = std::trunc(static_cast<double>(point.y) - origin.y);
    }
    // Mirroring is undone by reflecting across the window's width or height.
    if (mirrored_h) x = std::trunc(window->size.x - x);
    if (mirrored_v) y = std::trunc(window->size.y - y);
    // Dividing by the scale gives the unscaled pixel: a window at (0, 0), scale 2 and point (21,
    // 10) give pixel (10, 5).
    x = std::trunc(x / scale.x);
    y = std::trunc(y / scale.y);
    if (std::isnan(x) || std::isnan(y)) return false;

    const double lastColumn = item.mask_width > 0 ? item.mask_width - 1.0 : 0.0;
    const double lastRow = item.mask_height > 0 ? item.mask_height - 1.0 : 0.0;
    // Points outside the frame clamp to its edge pixels, so x = -3 reads column 0.
    const auto column = static_cast<std::uint64_t>(std::clamp(x, 0.0, lastColumn));
    const auto row = static_cast<std::uint64_t>(std::clamp(y, 0.0, lastRow));
    // Row-major with the lowest bit first in each byte: pixel (10, 5) on a 16-wide mask is bit 90,
    // byte 11, bit 2.
    const std::uint64_t bit = column + std::uint64_t{item.mask_width} * row;
    // Whatever size the mask claims, only its stored bytes are read.
    if (bit / 8 >= item.mask.size()) return false;
    return (item.mask[bit / 8] >> (bit % 8)) & 1;
}

void Sprite2D::WriteQuadUv(const float (&uv)[4][2]) {
    // Without a model or with fewer than four vertices nothing is written.
    Halvorn::VertexBuffer* vertices = window->model ? window->model->GetActiveVertexBuffer() : nullptr;
    if (!vertices || vertices->vertexCount < 4) return;
    std::uint8_t* vertex = vertices->Lock(0, 4);
    // Each vertex's texture coordinate is overwritten in place through the stride, leaving its
    // other fields untouched.
    for (int i = 0; i < 4; ++i, vertex += vertices->stride)
        std::memcpy(vertex + vertices->UvOffset(), uv[i], sizeof uv[i]);
    vertices->Unlock();
}

void Sprite2D::UpdatePackFrame() {
    if (!pack_layer || pack_layer->frames.empty()) return;
    const std::size_t frame = PackFrameIndex();
    const TexturePackFrame& item = *pack_layer->frames[frame];
    const TexturePackFrame& first = *pack_layer->frames.front();
    // The position is refreshed on every call, since pack_position may have changed even when the
    // frame has not.
    window->SetPosition(Add(pack_position, Subtract(item.offset, first.offset)));
    // pack_frame_shown starts at -1, so the first call always rebuilds the size and coordinates.
    if (static_cast<std::int32_t>(frame) == pack_frame_shown) return;
    pack_frame_shown = static_cast<std::int32_t>(frame);

    float w = 1.0f;
    float h = 1.0f;
    Halvorn::Shader* shader = ModelShader(window);
    // The material's first layer clock picks the page: its time is set to the page number and it
    // is stopped there.
    if (Halvorn::AnimationControl* pages = FirstLayerAnimation(shader)) {
        if (const Halvorn::Texture2D* texture = shader->GetLayerTexture(item.page)) {
            w = static_cast<float>(texture->width);
            h = static_cast<float>(texture->height);
        }
        // The page is chosen here, not by the material's own clock.
        pages->time = static_cast<float>(item.page);
        pages->loop = false;
        pages->playing = false;
        pages->finished = true;
    }

    // Size is the uv span times the page in pixels: u from 0.25 to 0.5 on a 512-wide page gives
    // 128.
    Vector2 pixels{(item.u_max - item.u_min) * w, (item.v_max - item.v_min) * h};
    if (item.rotated) std::swap(pixels.x, pixels.y);
    window->SetSize({pixels.x * scale.x, pixels.y * scale.y});

    // A rotated frame lists the same four corners in a different vertex order than an unrotated
    // one.
    if (item.rotated) {
        const float uv[4][2] = {
            {item.u_min, item.v_min}, {item.u_max, item.v_min}, {item.u_min, item.v_max}, {item.u_max, item.v_max}};
        WriteQuadUv(uv);
    } else {
        const float uv[4][2] = {
            {item.u_max, item.v_min}, {item.u_max, item.v_max}, {item.u_min, item.v_min}, {item.u_min, item.v_max}};
        WriteQuadUv(uv);
    }
    // A new frame's coordinates come unmirrored; the picture stays mirrored as its hit test is.
    if (mirrored_h) window->MirrorTextureHorizontally();
    if (mirrored_v) window->MirrorTextureVertically();
}

void Sprite2D::ApplyMovementFrame() {
    const std::uint32_t frame = MovementFrameIndex();
    // A frame past either list leaves the window as it is.
    if (frame >= movement_offsets.size() || frame >= movement_sizes.size()) return;
    window->SetPosition(Add(movement_base, movement_offsets[frame]));
    const Vector2 size = movement_sizes[frame];
    window->SetSize(size);
    Halvorn::Shader* shader = ModelShader(window);
    // Without a layer or a texture of nonzero size, only position and size change.
    if (!shader || shader->layers.empty()) return;
    const Halvorn::Texture2D* texture = shader->GetLayerTexture(frame);
    if (!texture || texture->width == 0 || texture->height == 0) return;
    // The frame's picture lies from pixel (1, 1) to (width + 1, height + 1) of its texture.
    const float w = static_cast<float>(texture->width);
    const float h = static_cast<float>(texture->height);
    // A (30, 20) frame on a 64 by 32 texture gives u from 1/64 to 31/64 and v from 1/32 to 21/32.
    const float uv[4][2] = {{(size.x + 1.0f) / w, 1.0f / h},
                            {(size.x + 1.0f) / w, (size.y + 1.0f) / h},
                            {1.0f / w, 1.0f / h},
                            {1.0f / w, (size.y + 1.0f) / h}};
    WriteQuadUv(uv);
}

}  // namespace GameTools
