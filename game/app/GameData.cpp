/*
 * The game's resource registry. Construction loads the clickable logos at indices 0 to kLogoCount
 * - 1. Each logo picture that exists gets an alpha-blended shader registered under its path, and
 * an optional description file sets its click rectangle and link. OnLoadStep reads the inventory
 * description once: either at the registry's final step or when called with -1. A bad inventory
 * file is fatal. The destructor frees the logos before the inventory tree.
 */
#include "game/app/GameData.h"

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/shader/ShaderManager.h"
#include "gametools/xml/XMLParser.h"

namespace TheGame {

namespace {

constexpr std::uint32_t kSourceAlpha = 4;
constexpr std::uint32_t kInverseSourceAlpha = 5;

// The corners and link of a logo description; a file that cannot be read or lacks one of the three
// attributes leaves the logo as it was.
void ReadLogoDescription(const std::string& path, ClickableLogo& logo) {
    std::unique_ptr<GameTools::XMLNode<char>> root;
    try {
        // A file that fails to parse is skipped silently, so the logo stays clickable with its
        // default rectangle.
        GameTools::XMLParser().LoadFile(path, root);
    } catch (const Halvorn::Error&) {
        return;
    }
    GameTools::XMLNode<char>* element = root ? root->GetChild("logo") : nullptr;
    if (!element) return;
    const char* minPoint = element->GetAttribute("min_point");
    const char* maxPoint = element->GetAttribute("max_point");
    const char* link = element->GetAttribute("link");
    if (!minPoint || !maxPoint || !link) return;
    // The arrays start from the logo's current corners, and all four values are written back after
    // parsing.
    float min[2] = {logo.minX, logo.minY};
    float max[2] = {logo.maxX, logo.maxY};
    GameTools::ParseFloatList(minPoint, min, 2);
    GameTools::ParseFloatList(maxPoint, max, 2);
    logo.minX = min[0];
    logo.minY = min[1];
    logo.maxX = max[0];
    logo.maxY = max[1];
    logo.link = link;
}

}  // namespace

GameData::GameData() { LoadLogos(); }

GameData::~GameData() {
    m_logos.clear();
    m_inventoryDescription.reset();
}

void GameData::LoadLogos() {
    Halvorn::FileManager* files = Halvorn::FileManager::Instance();
    // Missing indices are skipped, so the list can have gaps, but it stays in index order.
    for (int i = 0; i < kLogoCount; ++i) {
        const std::string base = "logos\\" + Halvorn::IntToString(i) + "_logo_small";
        const std::string picture = base + ".png";
        if (!files->FileExists(picture)) continue;
        auto logo = std::make_unique<ClickableLogo>();
        Halvorn::ShaderDescriptor descriptor;
        descriptor.alphaBlend = true;
        descriptor.blendSource = kSourceAlpha;
        descriptor.blendDestination = kInverseSourceAlpha;
        descriptor.AddLayer(base, false, true);
        Halvorn::Shader* shader = Halvorn::ShaderManager::Instance()->GetShader(
            descriptor, Halvorn::ShaderManager::ModeUnmanaged, true, false, -1);
        // The shader is registered under the picture's full path, while its layer was named
        // without the extension.
        AddShader(picture, shader);
        logo->shader = shader;
        const std::string description = base + ".xml";
        // Without a description, the logo keeps the rectangle and link it was created with.
        if (files->FileExists(description)) ReadLogoDescription(description, *logo);
        m_logos.push_back(std::move(logo));
    }
}

bool GameData::OnLoadStep(int loadStep) {
    // Continues only at kFinalStep or for loadStep -1. Example: at another step, loadStep 5
    // returns false, while -1 goes on to load.
    if (static_cast<int>(step) != kFinalStep && loadStep != -1) return false;
    // Read once: the inventory parts keep pointers into the tree.
    if (m_inventoryDescription) return true;
    try {
        GameTools::XMLParser().LoadFile(kInventoryFile, m_inventoryDescription);
        // A parse that yields no tree is turned into a FileError, so both kinds of failure end in
        // LogFatal.
        if (!m_inventoryDescription)
            throw Halvorn::FileError(L"Incorrect \"" + Halvorn::ToWide(kInventoryFile) + L"\" file format");
    } catch (const Halvorn::FileError& error) {
        Halvorn::LogFatal(error.GetText());
    }
    return true;
}

}  // namespace TheGame
