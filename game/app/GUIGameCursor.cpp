/*
 * Drives the game's mouse cursor from a data file of named cursors, each a window with a size, an
 * optional offset and a resource id, plus a text label that follows the pointer. The constructor
 * reads the file, makes only the "default" window and selects it; CreateCursorWindows makes the
 * rest later. Update swaps "default" and "click" while the first mouse button is held, then moves
 * the label before the base class update.
 */
#include "game/app/GUIGameCursor.h"

#include "engine/core/base/Error.h"
#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/shader/Shader.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/xml/XMLDataFile.h"
#include "platform/win32/window/Win32Cursor.h"

namespace TheGame {

using Halvorn::GUIManager;
using Halvorn::GUITextLabel;
using Halvorn::GUIWindow;
using Halvorn::ToWide;
using Halvorn::Vector2;

namespace {

constexpr const char* kDefaultCursor = "default";
constexpr const char* kClickCursor = "click";
constexpr const char* kCursorShaderPrefix = "ui/cursors/";
constexpr const char* kLabelFont = "button";
constexpr std::int32_t kCursorLabelDepthLayer = 200;

}  // namespace

GUIGameCursor::GUIGameCursor(GameTools::DataKeeper* resources, GUIWindow* parentWindow)
    : GUIGameCursorBase(parentWindow), m_resources(resources) {
    ReadCursorFile();
    CreateCursorWindow(kDefaultCursor);
    SetCursor(kDefaultCursor);

    textLabel =
        GUIManager::Instance()->CreateTextLabel(Vector2{0.0f, 0.0f}, textLabelSize, nullptr, nullptr, parentWindow);
    textLabel->visible = false;
    textLabel->UpdateVisible();
    textLabel->SetFont(textLabel->defaultRule.get(), kLabelFont);
    textLabel->inscribable = true;
    textLabel->SetRuleScale(textLabel->defaultRule.get(), 1.0f);
    textLabel->multilined = false;
    textLabel->alignFlags = GUITextLabel::kAlignHorizontalCentre | GUITextLabel::kAlignVerticalCentre;
    textLabel->SetDepthLayer(kCursorLabelDepthLayer);
}

void GUIGameCursor::AddProgramCursors() {
    // The game's own cursor looks like the system's arrow.
    Platform::AddProgramCursor(static_cast<WORD>(CursorInfo::kDefaultResourceId), IDC_ARROW);
}

GUIGameCursor::~GUIGameCursor() {
    // The label is destroyed only while the GUI manager still exists.
    if (GUIManager* gui = GUIManager::Instance()) gui->DestroyTextLabel(textLabel);
    textLabel = nullptr;
    m_cursors.clear();
}

void GUIGameCursor::ReadCursorFile() {
    const std::unique_ptr<GameTools::XMLNode<char>> root = GameTools::LoadDataXmlOrFatal(kCursorFile);
    if (!root) return;
    // Indices follow the file's order, so the first element gets index 0, the one SetCursor treats
    // as hiding the label.
    std::int32_t index = 0;
    for (const auto& element : root->GetChildren()) {
        auto info = std::make_unique<CursorInfo>();
        info->index = index++;
        // Without resource_id the CursorInfo default stays.
        if (const char* id = element->GetAttribute("resource_id"))
            info->resourceId = static_cast<std::int32_t>(Halvorn::CStrtoul(id));
        // A window without a size would show nothing: the kind is a data error.
        const char* size = element->GetAttribute("size");
        if (!size)
            Halvorn::LogFatal(L"Cursor '" + ToWide(element->GetName()) + L"' in '" + ToWide(kCursorFile) +
                              L"' has no 'size' attribute!");
        float values[2] = {0.0f, 0.0f};
        GameTools::ParseFloatList(size, values, 2);
        info->size = Vector2{values[0], values[1]};
        if (const char* offset = element->GetAttribute("offset")) {
            float point[2] = {0.0f, 0.0f};
            GameTools::ParseFloatList(offset, point, 2);
            info->offset = Vector2{point[0], point[1]};
        }
        // Cursors are keyed by element name; with a duplicate name emplace keeps the first entry
        // and drops the later one, whose index then goes unused.
        m_cursors.emplace(element->GetName(), std::move(info));
    }
}

CursorInfo* GUIGameCursor::GetCursorInfo(const std::string& name) {
    const auto found = m_cursors.find(name);
    if (found != m_cursors.end()) return found->second.get();
    Halvorn::LogError(L"(GUIGameCursor::GetCursorInfo): Failed to find '" + ToWide(name) + L"' cursor");
    // Callers treat null as nothing to do; the missing name is logged on every lookup.
    return nullptr;
}

void GUIGameCursor::CreateCursorWindow(const std::string& name) {
    const CursorInfo* info = GetCursorInfo(name);
    if (!info) return;
    // The shader name is "ui/cursors/" followed by the cursor's name, e.g. "ui/cursors/click".
    Halvorn::Shader* shader = m_resources->GetShader(kCursorShaderPrefix + name);
    GUIWindow* window =
        GUIManager::Instance()->CreateWindow(Vector2{0.0f, 0.0f}, info->size, nullptr, shader, parentWindow);
    AddCursor(info->index, info->resourceId, window, info->offset);
}

void GUIGameCursor::CreateCursorWindows() {
    for (const auto& [name, info] : m_cursors)
        if (name != kDefaultCursor) CreateCursorWindow(name);
}

void GUIGameCursor::SetCursor(const std::string& name) {
    // An empty name selects "default"; an unknown name is remembered but changes nothing else.
    m_cursorName = name.empty() ? std::string(kDefaultCursor) : name;
    const CursorInfo* info = GetCursorInfo(m_cursorName);
    if (!info) return;
    GUIGameCursorBase::SetCursor(info->index);
    if (info->index == 0) ShowLabelWithCursor(false);
}

bool GUIGameCursor::Update() {
    const Halvorn::Controls* input = Halvorn::Controls::Instance();
    // Only "default" and "click" follow the button; any other cursor stays as it is whether the
    // button is held or released.
    const bool held = input->IsKeyDown(Halvorn::Key::Mouse1);
    if (m_cursorName == kDefaultCursor && held)
        SetCursor(kClickCursor);
    else if (m_cursorName == kClickCursor && !held)
        SetCursor(kDefaultCursor);

    const Vector2 point = GUIManager::Instance()->GetCursorPosition();
    // The label tracks the pointer every frame at textLabelOffset from it, shown or not.
    textLabel->SetPosition(Vector2{point.x + textLabelOffset.x, point.y + textLabelOffset.y});
    return GUIGameCursorBase::Update();
}

void GUIGameCursor::ShowCursor(bool show) {
    GUIGameCursorBase::ShowCursor(show);
    ShowLabelWithCursor(show);
}

void GUIGameCursor::ShowLabelWithCursor(bool show) {
    // The label is made after the first selection of "default".
    if (!textLabel || !IsCursorShown()) return;
    textLabel->visible = show;
    textLabel->UpdateVisible();
}

}  // namespace TheGame
