/*
 * Reads a scene file and rewrites its tree in place. The root's include attribute loads a library
 * file first. Then the animations, layers and maps sections each get the elements of included
 * scenes appended and their templates expanded, with the layer pass run between layers and maps. A
 * template is resolved by expanding its source first and merging that into the element, whose own
 * attributes win. The layer pass walks the layers in document order and turns each nested scene
 * player into positions carried forward to a later layer's extra_height. It also records the
 * players reached from the top scene, with their files.
 */
#include "scenetools/loader/SceneLoader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/core/base/Error.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/xml/XMLDataFile.h"
#include "scenetools/loader/SceneIncludeLibrary.h"

namespace SceneTools {

using Halvorn::ToWide;
using Node = GameTools::XMLNode<char>;

namespace {

const char kLayers[] = "layers";
const char kExtraHeight[] = "extra_height";
const char kScenePlayer[] = "scene_player";
const char kExtraLayerPrefix[] = "__engine_extra_height_layer_";

// Leading decimal digits as atoi takes them, but clamped to the int range instead of overflowing.
std::int64_t ReadCount(const char* text) {
    if (!text) return 0;
    // "12px" reads as 12; text without leading digits reads as 0.
    const long value = std::strtol(text, nullptr, 10);
    return std::clamp<long>(value, INT_MIN, INT_MAX);
}

// A sum beyond the int range is written as INT_MAX, which ReadCount reads back unchanged.
std::string WriteCount(std::int64_t value) { return std::to_string(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

// The positions that the layers below `layers` take: one each, plus what each reserves itself.
std::int64_t Count(const Node& layers) {
    std::int64_t count = 0;
    for (const auto& child : layers.GetChildren())
        count += 1 + ReadCount(child->GetAttribute(kExtraHeight)) + Count(*child);
    return count;
}

}  // namespace

SceneLoader::SceneLoader() = default;

SceneLoader::~SceneLoader() = default;

std::unique_ptr<Node> SceneLoader::ReadSceneFile(const std::string& path) {
    return GameTools::LoadDataXmlOrFatal(path);
}

std::unique_ptr<Node> SceneLoader::Load(const std::string& path) {
    // Cleared so that a loader used for several scenes lists only the players of the last one.
    m_nestedPlayers.clear();
    std::unique_ptr<Node> root = ReadSceneFile(path);
    if (root) {
        // The library and every included tree it read are destroyed when Load returns; the root
        // holds only copies of included elements.
        SceneIncludeLibrary library;
        Process(root.get(), library, path);
    }
    return root;
}

void SceneLoader::Process(Node* root, SceneIncludeLibrary& library, const std::string& path) {
    if (!root) return;
    if (const char* include = root->GetAttribute("include")) {
        std::string libraryPath;
        Halvorn::ResolveRelativePath(path, include, libraryPath);
        library.LoadLibraryFile(libraryPath);
    }
    // Included elements are appended before templates expand, so they get theirs expanded too; the
    // layer pass then sees every layer.
    IncludeSection(*root, library, "animations");
    ExpandSection(*root, library, "animations");
    IncludeSection(*root, library, kLayers);
    ExpandSection(*root, library, kLayers);
    LayerPass(*root, library);
    IncludeSection(*root, library, "maps");
    ExpandSection(*root, library, "maps");
}

std::unique_ptr<Node> SceneLoader::Copy(const Node& node) {
    auto copy = std::make_unique<Node>(node.GetName(), node.GetText().c_str());
    for (const Node::Attribute* attribute : node.GetAttributes())
        Node::SetAttribute(copy.get(), attribute->name, attribute->value ? attribute->value->c_str() : nullptr, false);
    for (const auto& child : node.GetChildren()) Node::AddChild(Copy(*child), copy.get());
    return copy;
}

Node* SceneLoader::FindIncluded(SceneIncludeLibrary& library, const std::string& alias, const char* what) {
    Node* scene = library.FindScene(alias);
    // An unknown alias already ends the program inside the library; this reports an alias whose
    // file holds no element.
    if (!scene)
        Halvorn::LogFatal(L"Loading scene '" + m_sceneName + L"': Cannot find include " + ToWide(what) +
                          L" with alias '" + ToWide(alias) + L"'!");
    return scene;
}

void SceneLoader::IncludeSection(Node& root, SceneIncludeLibrary& library, const std::string& section) {
    Node* own = root.GetChild(section);
    if (!own) return;
    const char* include = own->GetAttribute("include");
    if (!include) return;
    std::string list = include;
    Halvorn::RemoveNonGraphicChars(list);
    std::vector<std::string> aliases;
    Halvorn::Split(list, ';', aliases);
    for (const std::string& alias : aliases) {
        // No element is named by the empty text, so an empty alias names nothing.
        if (alias.empty()) continue;
        Node* from = FindIncluded(library, alias, "scene")->GetChild(section);
        // An included scene without the section adds nothing.
        if (!from) continue;
        // Counted first: a scene that includes itself appends to the section it copies from.
        const std::size_t count = from->GetChildren().size();
        // Deep copies, so the section owns its new elements and they stay valid after the library
        // is gone.
        for (std::size_t i = 0; i < count; ++i) Node::AddChild(Copy(*from->GetChildren()[i]), own);
    }
}

void SceneLoader::ExpandSection(Node& root, SceneIncludeLibrary& library, const std::string& section) {
    Node* own = root.GetChild(section);
    if (!own) return;
    // By index throughout: expanding may append to the lists being walked.
    for (std::size_t i = 0; i < own->GetChildren().size(); ++i) Expand(*own->GetChildren()[i], library, section);
}

void SceneLoader::Expand(Node& element, SceneIncludeLibrary& library, const std::string& section) {
    const char* attribute = element.GetAttribute("template");
    // An empty template attribute, like a cleared one, means no template.
    if (attribute && *attribute) {
        const std::string value = attribute;
        const std::size_t colon = value.find(':');
        if (colon == std::string::npos)
            Halvorn::LogFatal(L"Wrong template attribute value '" + ToWide(value) + L"' in node '" +
                              ToWide(element.GetName()) + L"'");
        // "base:button" takes the element "button" from the same section of scene "base"; "base:",
        // with nothing after the colon, takes that whole section as the template.
        const std::string alias = value.substr(0, colon);
        const std::string sourceName = value.substr(colon + 1);
        Node* source = FindIncluded(library, alias, "scene")->GetChild(section);
        if (source && !sourceName.empty()) source = source->GetChild(sourceName);
        // A missing section is reported like a missing element of it.
        if (!source)
            Halvorn::LogFatal(L"Can't find src template node by path: '" + ToWide(sourceName) + L"' in scene '" +
                              ToWide(alias) + L"'!");
        // Cleared first, so that an element is expanded once even when its template leads back to it.
        Node::SetAttribute(&element, "template", "", true);
        // The source is expanded before the merge, so a template that has a template of its own
        // passes on the combined result.
        Expand(*source, library, section);
        Merge(*source, element, library, section);
    }
    // Children are expanded after the merge, which also covers those the template added.
    for (std::size_t i = 0; i < element.GetChildren().size(); ++i) Expand(*element.GetChildren()[i], library, section);
}

void SceneLoader::Merge(Node& source, Node& target, SceneIncludeLibrary& library, const std::string& section) {
    // Taken aside: looking attributes up sorts the list, and source and target may be one node.
    std::vector<std::pair<std::string, const char*>> attributes;
    for (const Node::Attribute* attribute : source.GetAttributes())
        attributes.emplace_back(attribute->name, attribute->value ? attribute->value->c_str() : nullptr);
    for (const auto& [name, value] : attributes)
        if (!target.HasAttribute(name)) Node::SetAttribute(&target, name, value, false);
    // The text is always the source's, even when the source has none and the target had some.
    target.SetText(source.GetText());
    for (std::size_t i = 0; i < source.GetChildren().size(); ++i) {
        Node& child = *source.GetChildren()[i];
        // Expanded before it is merged or copied, so the target gets the child with its template
        // already applied.
        Expand(child, library, section);
        if (Node* same = target.GetChild(child.GetName()))
            Merge(child, *same, library, section);
        else
            Node::AddChild(Copy(child), &target);
    }
}

void SceneLoader::LayerPass(Node& root, SceneIncludeLibrary& library) {
    Node* layers = root.GetChild(kLayers);
    if (!layers || layers->GetChildren().empty()) return;
    std::int64_t carry = 0;
    for (std::size_t i = 0; i < layers->GetChildren().size(); ++i)
        Walk(*layers->GetChildren()[i], std::string(), carry, true, library);
    // Positive only when nested players reserved positions after the last layer in document order.
    if (carry <= 0) return;
    // An empty layer that holds the positions reserved after the last nested player.
    auto extra = std::make_unique<Node>(kExtraLayerPrefix + layers->GetChildren().front()->GetName(), nullptr);
    Node::SetAttribute(extra.get(), kExtraHeight, WriteCount(carry).c_str(), false);
    Node::AddChild(std::move(extra), layers);
}

void SceneLoader::Walk(Node& element, const std::string& parentPath, std::int64_t& carry, bool top,
                       SceneIncludeLibrary& library) {
    if (carry > 0) {
        // Positions reserved by earlier nested players land on the next layer in document order,
        // added to what it reserves itself. For top layers A, whose nested player has two plain
        // layers, and B with extra_height 1, walking A leaves a carry of 2 and B is rewritten to
        // 3.
        const std::int64_t height = carry + ReadCount(element.GetAttribute(kExtraHeight));
        Node::SetAttribute(&element, kExtraHeight, WriteCount(height).c_str(), true);
        carry = 0;
    }
    const std::string path = parentPath.empty() ? element.GetName() : parentPath + "/" + element.GetName();
    const char* player = element.GetAttribute(kScenePlayer);
    if (player && *player) {
        const std::string alias = player;
        Node* nested = FindIncluded(library, alias, kScenePlayer)->GetChild(kLayers);
        // Cleared so the player's positions are reserved only once, even when this tree is walked
        // again, as when this scene is itself included as a nested player.
        Node::SetAttribute(&element, kScenePlayer, "", true);
        if (nested) {
            for (std::size_t i = 0; i < nested->GetChildren().size(); ++i)
                Expand(*nested->GetChildren()[i], library, kLayers);
            std::int64_t inner = 0;
            // The nested scene's own players are walked with top false: they reserve positions but
            // are not listed, and their leftover joins the nested layers' count.
            for (std::size_t i = 0; i < nested->GetChildren().size(); ++i)
                Walk(*nested->GetChildren()[i], std::string(), inner, false, library);
            // Count includes the extra_height values the walk just set, so carry grows by every
            // position the nested layers take.
            carry += inner + Count(*nested);
            if (top) m_nestedPlayers.emplace_back(path, library.GetSceneFile(alias));
        }
    }
    // Children start with no carry, so the player's positions skip this element's children and
    // land on the first layer after its whole subtree. A child's leftover goes to its next sibling
    // and finally up to the caller.
    std::int64_t local = 0;
    for (std::size_t i = 0; i < element.GetChildren().size(); ++i)
        Walk(*element.GetChildren()[i], path, local, top, library);
    carry += local;
}

}  // namespace SceneTools
