/*
 * Runs the extras window's jigsaw puzzle as a scene of its own and saves its progress. The
 * constructor builds and starts the scene, finds its five layers and calls Init, which loads the
 * configuration and layout, makes the picture sprites and hands the panel and picture areas to a
 * PiecesManager. Update, once a frame, takes a replay request from the scene's variables, updates
 * the scene and steps the phase machine, whose playing phase hands input to the pieces. The saved
 * records are count-prefixed lists of 32-bit values.
 */
#include "game/app/ExtrasPuzzle.h"

#include <cmath>

#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Color.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/app/BodyFields.h"
#include "game/app/PiecesManager.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/xml/XMLDataFile.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::FileBinary;
using namespace BodyFields;

namespace {

// A count, then that many 32-bit values. Reading replaces the whole list, also with an empty one.
template <class Value>
void WriteList(FileBinary& file, const std::vector<Value>& list) {
    // Lists go to the file as raw 4-byte values, so only 4-byte element types are allowed.
    static_assert(sizeof(Value) == 4);
    WriteU32(file, static_cast<std::uint32_t>(list.size()));
    if (!list.empty()) file.Write(list.data(), 4, static_cast<std::uint32_t>(list.size()));
}

template <class Value>
void ReadList(FileBinary& file, std::vector<Value>& list) {
    static_assert(sizeof(Value) == 4);
    // The count is checked against the bytes left before the list is sized; assign then makes room
    // so the raw read fills the list in place.
    const std::uint32_t count = ReadCount(file, 4);
    list.assign(count, 0);
    if (count != 0) file.Read(list.data(), 4, count);
}

}  // namespace

void ExtrasPuzzle::CollectorState::Write(FileBinary& file) const { WriteList(file, pieces); }

void ExtrasPuzzle::CollectorState::Read(FileBinary& file) { ReadList(file, pieces); }

void ExtrasPuzzle::State::Write(FileBinary& file) const {
    Halvorn::WriteBool(file, valid);
    WriteList(file, available);
    WriteList(file, panelSequence);
    WriteList(file, placed);
    WriteI32(file, next);
}

// Must mirror Write field for field: the valid flag, available, panelSequence, placed, next.
void ExtrasPuzzle::State::Read(FileBinary& file) {
    valid = ReadBool(file);
    ReadList(file, available);
    ReadList(file, panelSequence);
    ReadList(file, placed);
    next = ReadI32(file);
}

}  // namespace TheGame

namespace TheGame {

using Halvorn::GUIWindow;
using Halvorn::ToWide;

namespace {

constexpr const char* kPanelLayer = "parent_panel";
constexpr const char* kPictureLayer = "parent_image";
constexpr const char* kCloseLayer = "noctrel";
constexpr const char* kInstructionLayer = "button_instruction";
constexpr const char* kCloseButtonLayer = "close_button";
// The smooth layer starts above the image; Complete lifts the image to 4, above it.
constexpr std::int32_t kImageDepth = 1;
constexpr std::int32_t kSmoothDepth = 3;
constexpr std::int32_t kCompletedImageDepth = 4;

void SetEnabled(GUIWindow& window, bool enabled) {
    window.enabled = enabled;
    window.UpdateEnabled();
}

std::unique_ptr<GameTools::XMLNode<char>> ReadPuzzleFile(const std::string& name) {
    std::unique_ptr<GameTools::XMLNode<char>> root = GameTools::LoadDataXmlOrFatal(name);
    if (!root) Halvorn::LogFatal(L"ExtrasPuzzle: Can't read '" + ToWide(name) + L"'");
    return root;
}

// A missing attribute gives a colour with every component, alpha included, at 0.
Halvorn::Color ReadColour(GameTools::XMLNode<char>& node, const char* name) {
    float values[4] = {};
    if (const char* text = node.GetAttribute(name)) GameTools::ParseFloatList(text, values, 4);
    return {values[0], values[1], values[2], values[3]};
}

// The colour goes both to the sprite's field and to its window; Update reads the field's alpha, so
// the two must stay in step.
std::unique_ptr<GameTools::Sprite2D> PictureSprite(GameTools::TexturePack* pack, const char* layer, GUIWindow* parent,
                                                   const Halvorn::Color& colour, std::int32_t depth) {
    auto sprite = std::make_unique<GameTools::Sprite2D>(pack, layer);
    sprite->AttachToWindow(parent);
    sprite->color = colour;
    sprite->window->SetColor(colour);
    sprite->window->SetDepthLayer(depth);
    return sprite;
}

// One step of a fade of the window towards opaque (`rising`) or clear; true once it is there.
bool FadeWindow(GUIWindow& window, bool rising, float step) {
    // Arrival is judged before the step, so a fade reports done one frame after it gets there. At
    // kFadeSpeed 3 and a 1/60 s frame the step is 0.05, about 20 frames from clear to opaque.
    const bool there =
        rising ? std::fabs(1.0f - window.alpha) <= ExtrasPuzzle::kEpsilon : window.alpha <= ExtrasPuzzle::kEpsilon;
    if (!there) window.ChangeAlpha(rising ? step : -step);
    return there;
}

float FrameTime() {
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    // Without a timer manager the frame time is 0, so every fade stands still.
    return timers ? timers->frameTime : 0.0f;
}

}  // namespace

ExtrasPuzzle::ExtrasPuzzle(GameTools::DataKeeper* resources, GUITools::GUITextTool* textTool,
                           GameTools::SoundLibrary* sounds, GUIWindow* parentWindow)
    : m_resources(resources), m_sounds(sounds) {
    Halvorn::LogText(L"ExtrasPuzzle");
    // The variables are made first because the animation context and the scene keep pointers to
    // them.
    m_variables = std::make_unique<SceneTools::SceneVariableManager>();
    m_animationContext.textTool = textTool;
    m_animationContext.resources = resources;
    m_animationContext.variables = m_variables.get();
    m_scene = std::make_unique<SceneTools::ScenePlayer>(kSceneFile, resources, parentWindow, &m_animationContext,
                                                        sounds, m_variables.get(), nullptr, nullptr, false);
    m_scene->Start();

    // A missing layer, or one without a window, is a fatal report; layerButton also requires the
    // window to be a GUIButton.
    const auto layerWindow = [this](const char* path) {
        SceneTools::SceneLayer* layer = m_scene->GetLayer(path);
        GUIWindow* window = layer ? layer->GetWindow() : nullptr;
        if (!window)
            Halvorn::LogFatal(L"ExtrasPuzzle: Can't find layer '" + ToWide(path) + L"' in scene '" +
                              ToWide(kSceneFile) + L"'!");
        return window;
    };
    const auto layerButton = [&](const char* path) {
        auto* button = dynamic_cast<Halvorn::GUIButton*>(layerWindow(path));
        if (!button) Halvorn::LogFatal(L"ExtrasPuzzle: Layer '" + ToWide(path) + L"' is not a button!");
        return button;
    };
    m_panelArea = layerWindow(kPanelLayer);
    m_pictureArea = layerWindow(kPictureLayer);
    m_closeArea = layerWindow(kCloseLayer);
    m_instructionButton = layerButton(kInstructionLayer);
    m_closeButton = layerButton(kCloseButtonLayer);
    Init();
}

ExtrasPuzzle::~ExtrasPuzzle() {
    Halvorn::LogText(L"~ExtrasPuzzle");
    // The sprites hang under the scene's windows: they go first.
    m_pieces.reset();
    m_image.reset();
    m_smooth.reset();
    // The scene was handed a pointer to m_variables, so it is destroyed before them.
    m_scene.reset();
    m_variables.reset();
}

void ExtrasPuzzle::Init() {
    // Init may be called again on a built puzzle, so the old sprites and pieces go before their
    // replacements are made.
    m_pieces.reset();
    m_image.reset();
    m_smooth.reset();

    const std::unique_ptr<GameTools::XMLNode<char>> config = ReadPuzzleFile(kConfigFile);
    // With kLayoutName "ce_01" this is data\extras_puzzle\layouts\ce_01.xml; the texture pack
    // below is extras_puzzle/ce_01.
    const std::string layoutFile = std::string("data\\extras_puzzle\\layouts\\") + kLayoutName + ".xml";
    const std::unique_ptr<GameTools::XMLNode<char>> layout = ReadPuzzleFile(layoutFile);

    std::int32_t panelSize = 0;
    if (GameTools::XMLNode<char>* panel = config->GetChild("panel"))
        if (const char* text = panel->GetAttribute("size")) panelSize = Halvorn::CAtoi(text);
    // Each slot is the panel's height divided by the size.
    if (panelSize < 1)
        Halvorn::LogFatal(L"ExtrasPuzzle: the panel 'size' of '" + ToWide(kConfigFile) + L"' is below 1");
    float radius = 0.0f;
    if (GameTools::XMLNode<char>* node = config->GetChild("radius"))
        if (const char* text = node->GetAttribute("value")) radius = static_cast<float>(Halvorn::CAtof(text));

    GameTools::TexturePack* pack = m_resources->GetTexturePack(std::string("extras_puzzle/") + kLayoutName);
    m_image = PictureSprite(pack, "image", m_pictureArea, ReadColour(*layout, "background_color"), kImageDepth);
    m_smooth = PictureSprite(pack, "smooth", m_pictureArea, ReadColour(*layout, "smooth_color"), kSmoothDepth);
    m_pieces = std::make_unique<PiecesManager>(m_sounds, pack, m_panelArea, m_pictureArea,
                                               static_cast<std::uint32_t>(panelSize), radius);

    // Only a puzzle still in its first opening keeps kOpening; any other, e.g. one waiting for a
    // rebuild after a replay, fades its new picture in through kPictureReturns.
    if (m_state != kOpening) m_state = kPictureReturns;
    // Complete and a replay disable the backdrop; a rebuilt puzzle takes clicks on it again.
    SetEnabled(*m_closeArea, true);
}

void ExtrasPuzzle::SetCollectedPieces(const std::set<std::int32_t>& collected) {
    m_pieces->SetCollectedPieces(collected);
    // Collected pieces can finish the puzzle on their own, without a frame of play.
    if (m_pieces->IsComplete()) Complete();
}

void ExtrasPuzzle::SaveState(State& state) const {
    state.valid = true;
    state.available = m_pieces->GetAvailable();
    state.panelSequence = m_pieces->GetPanelSequence();
    state.placed = m_pieces->GetPlaced();
    state.next = m_pieces->GetNext();
}

void ExtrasPuzzle::LoadState(const State& state) {
    // A record never filled by SaveState leaves the current puzzle untouched.
    if (!state.valid) return;
    if (!m_pieces->LoadLists(state.available, state.panelSequence, state.placed, state.next))
        Halvorn::LogError(L"ExtrasPuzzle: the saved puzzle does not fit its pieces; a fresh puzzle starts");
}

bool ExtrasPuzzle::IsInstructionClicked() const { return m_instructionButton->clicked; }

// The whole picture is shown white at alpha 0.4 above the smooth layer, then the completing phase
// raises it by 0.2 a second: from 0.4 to 1 takes about 3 seconds, during which the backdrop cannot
// close the window.
void ExtrasPuzzle::Complete() {
    m_image->window->SetDepthLayer(kCompletedImageDepth);
    const Halvorn::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    m_image->color = white;
    m_image->window->SetColor(white);
    m_image->SetAlpha(kCompletedImageAlpha);
    SetEnabled(*m_closeArea, false);
    m_completed = true;
    m_scene->GetScripts().CallFunction(kCompleteFunction);
    m_state = kCompleting;
}

void ExtrasPuzzle::Update() {
    // Scripts ask for a replay by writing "replay"; the variable is cleared so the request is
    // taken once.
    if (*m_variables->GetVariable(kStateVariable) == "replay") {
        m_variables->SetVariable(kStateVariable, "");
        m_state = kReplay;
        SetEnabled(*m_closeArea, false);
    }
    GUIWindow& root = *m_scene->GetRootWindow();
    SetEnabled(root, true);
    m_scene->Update();

    const float dt = FrameTime();
    switch (m_state) {
        case kOpening:
            if (FadeWindow(root, true, kFadeSpeed * dt)) m_state = kPlaying;
            break;
        case kCompleting:
            if (std::fabs(1.0f - m_image->color.a) > kEpsilon) {
                m_image->AddAlpha(kPictureSpeed * dt);
            } else {
                SetEnabled(*m_closeArea, true);
                m_state = kPlaying;
            }
            // The smooth layer fades out at 1 a second alongside, and the pieces update in their
            // completing mode.
            if (m_smooth->color.a > kEpsilon) m_smooth->AddAlpha(-dt);
            m_pieces->Update(true);
            break;
        case kClosing:
            if (FadeWindow(root, false, kFadeSpeed * dt)) m_state = kClosed;
            break;
        case kPlaying:
            Play();
            break;
        case kReplay:
            if (FadeWindow(*m_pictureArea, false, kFadeSpeed * dt)) m_state = kWaitingForRebuild;
            break;
        case kPictureReturns:
            if (FadeWindow(*m_pictureArea, true, kFadeSpeed * dt)) m_state = kPlaying;
            break;
        // kClosed and kWaitingForRebuild stay as they are until something else changes the phase,
        // e.g. Init after a rebuild.
        default:
            break;
    }
}

void ExtrasPuzzle::Play() {
    // A close request still lets the pieces update this frame; the fade starts on the next Update.
    if (m_scene->IsClickedOnLayer(kCloseLayer) || m_closeButton->clicked) m_state = kClosing;
    m_pieces->Update(false);
    m_cursorName = m_pieces->GetCursorName();
    // The cursor and both buttons are off while a piece is being dragged.
    m_cursorVisible = m_pieces->GetDragged() == nullptr;
    SetEnabled(*m_instructionButton, m_cursorVisible);
    SetEnabled(*m_closeButton, m_cursorVisible);
    // m_completed keeps play from calling Complete more than once.
    if (m_pieces->IsComplete() && !m_completed) Complete();
}

}  // namespace TheGame
