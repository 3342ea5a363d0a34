/*
 * Collects the demo's data files into a map from path to bytes, checks every reference those files
 * make, and writes them into packs. BuildFiles reads every loose file under the sources' data
 * folder, then lets AddAssets add the generated assets that assets.xml describes. Checker first
 * declares, in one pass over all files, the names that exist: files, folders, textures, shaders,
 * fonts, sounds, texts, cursors and items. Only then does it test each XML file's references
 * against those names, so the order of files in the map does not matter. Check turns the missing
 * references, plus any absent required files, into one exception, and both pack builders run it
 * before writing anything.
 */
#include "demo/DemoData.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "datatools/PackWriter.h"
#include "demo/DemoAssets.h"

namespace DemoData {

namespace {

// The engine finds loose files and pack entries whatever their letter case and separators, so
// references are compared that way too.
std::string Key(std::string path) {
    // Backslashes become slashes and leading slashes are dropped before lowercasing, so
    // "\Data\Fonts\A.XML" and "/data/fonts/a.xml" both give "data/fonts/a.xml".
    std::replace(path.begin(), path.end(), '\\', '/');
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::tolower(c); });
    return path;
}

// Gives everything before the last slash, or an empty string when there is none:
// "data/fonts/a.xml" gives "data/fonts", and "a.xml" gives "". Callers that append "/" + name to
// an empty folder get "/name", which Key then treats as a path from the root.
std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

constexpr char kInventoryFile[] = "data/inventory/inventory.xml";

// Compares the raw text with case, and a suffix longer than the text never matches.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The names the files declare, gathered before any reference is checked.
struct Declared {
    std::set<std::string> files;     // keys
    std::set<std::string> folders;   // keys
    std::set<std::string> textures;  // keys of texture names (a registry name or an image file)
    std::set<std::string> shaders;   // resource names, as declared ("ui/cursors/default")
    std::set<std::string> fonts;     // names of the font list
    std::set<std::string> sounds;    // names of the sound list ("music/main_menu")
    std::set<std::string> texts;     // text ids ("main_menu/welcome/player")
    std::set<std::string> cursors;   // cursor kinds of the cursor list ("default")
    std::set<std::string> items;     // inventory items ("key")
};

// Checks every cross-reference in the file map. Run is the only entry point because the Check
// methods read m_declared, which Declare has to fill completely first.
class Checker {
public:
    // Keeps a reference to files, so the map has to outlive the checker.
    explicit Checker(const Files& files) : m_files(files) {}

    std::vector<std::string> Run() {
        Declare();
        for (const auto& [path, bytes] : m_files) {
            if (EndsWith(path, ".xml")) CheckXml(path, bytes);
        }
        CheckLogos();
        // m_missing is a set, so the reports come back sorted, and a reference reported twice in
        // the same words appears once.
        return std::vector<std::string>(m_missing.begin(), m_missing.end());
    }

private:
    void Missing(const std::string& file, const std::string& kind, const std::string& name) {
        m_missing.insert(file + ": " + kind + " '" + name + "'");
    }

    // Compares through Key, so the letter case and separators of the reference don't matter.
    bool HasFile(const std::string& path) const { return m_declared.files.count(Key(path)) != 0; }

    // A path attribute of a resource list, a scene or a script: a leading separator starts at the
    // root, anything else at the referring file's folder; names the engine prefixes itself are
    // tried from the root as well.
    bool Resolves(const std::string& file, const std::string& name, const std::vector<std::string>& prefixes) const {
        if (name.empty()) return false;
        if (name.front() == '\\' || name.front() == '/') return HasFile(name);
        // Example: file_name "music/a.ogg" in "data/audio/audio.xml" tries
        // "data/audio/music/a.ogg" from the folder and the same path again through the
        // "data/audio/" prefix. In a scene file, "data/common/x.png" fails relative to the scene's
        // folder and then succeeds through the prefix "".
        if (HasFile(Folder(file) + "/" + name)) return true;
        for (const std::string& prefix : prefixes)
            if (HasFile(prefix + name)) return true;
        return false;
    }

    // Needs a non-empty name; CheckNode skips empty values before calling it. Unlike Resolves, a
    // relative name is tried only from the referring file's folder. For example, "button" in
    // "data/ui/menu.xml" looks up "data/ui/button", which "data/ui/Button.PNG" declares.
    bool ResolvesTexture(const std::string& file, const std::string& name) const {
        const std::string key =
            name.front() == '\\' || name.front() == '/' ? Key(name) : Key(Folder(file) + "/" + name);
        return m_declared.textures.count(key) != 0;
    }

    void Declare() {
        static const char* kPictureExtensions[] = {".dds", ".jpg", ".tga", ".png", ".bmp", ".pvr"};
        for (const auto& [path, bytes] : m_files) {
            const std::string key = Key(path);
            m_declared.files.insert(key);
            // Every ancestor folder of every file is declared, so "data/scenes/a/b.xml" declares
            // "data/scenes/a", "data/scenes" and "data". A folder counts as present only if some
            // file lies in it.
            for (std::string folder = Folder(key); !folder.empty(); folder = Folder(folder))
                m_declared.folders.insert(folder);
            // The key is lowercase and each listed extension has four characters, so cutting four
            // characters gives the texture name whatever the extension's case was:
            // "data/ui/Button.PNG" declares "data/ui/button".
            for (const char* extension : kPictureExtensions)
                if (EndsWith(key, extension)) m_declared.textures.insert(key.substr(0, key.size() - 4));
        }
        // The second pass reads the name lists. The path tests here compare exact text, not keys.
        for (const auto& [path, bytes] : m_files) {
            if (!EndsWith(path, ".xml")) continue;
            pugi::xml_document document;
            if (!document.load_buffer(bytes.data(), bytes.size())) continue;  // reported by CheckXml
            const pugi::xml_node root = document.document_element();
            const std::string rootName = root.name();
            // Any file whose root element is <resources> declares shaders, wherever that file
            // lies.
            if (rootName == "resources") DeclareResources(root, "");
            if (path == "data/fonts/fonts.xml")
                for (const pugi::xml_node& font : root.children())
                    m_declared.fonts.insert(font.attribute("name").value());
            if (path == "data/audio/audio.xml")
                for (const pugi::xml_node& child : root.children()) DeclareSounds(child, "");
            // Every file under data/texts/ whose root is <texts> adds ids, so the text ids can be
            // split over several files.
            if (path.rfind("data/texts/", 0) == 0 && rootName == "texts")
                for (const pugi::xml_node& child : root.children()) DeclareTexts(child, "");
            if (path == "data/cursors/cursors.xml")
                for (const pugi::xml_node& cursor : root.children()) m_declared.cursors.insert(cursor.name());
            if (path == kInventoryFile)
                for (const pugi::xml_node& item : root.children()) m_declared.items.insert(item.name());
        }
    }

    // A node with a name attribute is a leaf and ends the descent; only <shader> leaves declare
    // anything. Nameless nodes add their element name to the prefix, except <resources>, so
    // <resources><ui><cursors><shader name="default"/></cursors></ui></resources> declares
    // "ui/cursors/default".
    void DeclareResources(const pugi::xml_node& node, const std::string& prefix) {
        const std::string name = node.attribute("name").value();
        if (!name.empty()) {
            if (std::string(node.name()) == "shader") m_declared.shaders.insert(prefix + name);
            return;
        }
        const std::string element = node.name();
        const std::string childPrefix = element == "resources" ? prefix : prefix + element + "/";
        for (const pugi::xml_node& child : node.children()) DeclareResources(child, childPrefix);
    }

    // Element names are joined with '/' down to the first node that has a file_name attribute.
    // Declare starts from the root's children, so the root's own name is never part of a sound
    // name.
    void DeclareSounds(const pugi::xml_node& node, const std::string& prefix) {
        const std::string name = prefix.empty() ? node.name() : prefix + "/" + node.name();
        if (node.attribute("file_name")) {
            m_declared.sounds.insert(name);
            return;
        }
        for (const pugi::xml_node& child : node.children()) DeclareSounds(child, name);
    }

    // Unlike a sound, a node with a text attribute still descends, so an id and its sub-ids can
    // both exist, such as "main_menu/welcome" and "main_menu/welcome/player".
    void DeclareTexts(const pugi::xml_node& node, const std::string& prefix) {
        const std::string name = prefix.empty() ? node.name() : prefix + "/" + node.name();
        if (node.attribute("text")) m_declared.texts.insert(name);
        for (const pugi::xml_node& child : node.children()) DeclareTexts(child, name);
    }

    // A logo video plays the sound named after its background ("logos/0_logo_big.ogv" plays
    // "logos/back0_logo_big"), and the player reads the key frames from its index beside it.
    void CheckLogos() {
        // The "logos/" and "_logo_big.ogv" tests are case-sensitive on the raw path, although the
        // index lookup below goes through Key.
        for (const auto& [path, bytes] : m_files) {
            if (path.rfind("logos/", 0) != 0 || !EndsWith(path, "_logo_big.ogv")) continue;
            const std::string base = path.substr(0, path.size() - 4);
            if (!HasFile(base + ".vkf")) Missing(path, "file", base + ".vkf");
            // substr(6) drops the six characters of "logos/" before "back" is put in front of the
            // rest.
            const std::string sound = "logos/back" + base.substr(6);
            if (!m_declared.sounds.count(sound)) Missing(path, "sound", sound);
        }
    }

    void CheckXml(const std::string& path, const std::string& bytes) {
        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
        if (!parsed) {
            // A parse failure is reported with pugixml's description in place of a name, and no
            // other check runs on that file.
            Missing(path, "well-formed XML", parsed.description());
            return;
        }
        const pugi::xml_node root = document.document_element();
        const std::string rootName = root.name();
        const bool textFile = path.rfind("data/texts/", 0) == 0;

        // Each cursor kind in the cursor list needs a shader of the same name under "ui/cursors/";
        // for example, <default/> needs "ui/cursors/default".
        if (path == "data/cursors/cursors.xml")
            for (const pugi::xml_node& cursor : root.children())
                if (!m_declared.shaders.count(std::string("ui/cursors/") + cursor.name()))
                    Missing(path, "shader", std::string("ui/cursors/") + cursor.name());
        // Each subscreen's scene_folder must hold a resources.xml under data/inventory_scenes/.
        if (path == "data/inventory_scenes/inventory_subscreens.xml")
            for (const pugi::xml_node& subscreen : root.children()) {
                const std::string list = std::string("data/inventory_scenes/") +
                                         subscreen.attribute("scene_folder").value() + "/resources.xml";
                if (!HasFile(list)) Missing(path, "file", list);
            }

        // CheckNode walks the attributes of every element. The checks after it apply to one named
        // file or to scenes only.
        CheckNode(path, root, textFile);
        if (path == "data/levels/levels.xml") CheckLevels(path, root);
        if (path == kInventoryFile) CheckInventory(path, root);
        // The map shows a place's title over its slot.
        if (path.rfind("data/map/scenes_names", 0) == 0)
            for (const pugi::xml_node& entry : root.children())
                if (const std::string text =
                        std::string("gameplay/map/location_titles/") + entry.attribute("name").value();
                    !m_declared.texts.count(text))
                    Missing(path, "text", text);
        // A scene without its maps is refused by the player as a whole.
        if (root.child("layers") && !root.child("maps")) Missing(path, "scene node", "maps");
        // Any file whose root has a <layers> child is treated as a scene.
        if (root.child("layers")) CheckAnimations(path, root);
        if (root.child("layers") && root.child("scripts")) CheckScripts(path, root);
        if (root.child("layers")) CheckPlayLayers(path, root.child("layers"));
    }

    // What play asks of a scene's layers: the cursor kind a layer shows, the inventory item it gives
    // and the items a drop zone takes.
    void CheckPlayLayers(const std::string& path, const pugi::xml_node& node) {
        // Recurses through the whole layer tree, so nested layers are checked as well.
        for (const pugi::xml_node& layer : node.children()) {
            if (const char* cursor = layer.attribute("cursor").value(); *cursor && !m_declared.cursors.count(cursor))
                Missing(path, "cursor", cursor);
            if (const char* item = layer.attribute("inventory_item").value(); *item && !m_declared.items.count(item))
                Missing(path, "inventory item", item);
            std::string accepted;
            // Only printable, non-space characters are kept before splitting on '|': "key | coin "
            // becomes "key|coin" and gives "key" and "coin". Empty pieces, as from "||", are
            // skipped.
            for (const char* c = layer.attribute("accepts_items").value(); *c; ++c)
                if (std::isgraph(static_cast<unsigned char>(*c))) accepted += *c;
            std::istringstream list(accepted);
            for (std::string item; std::getline(list, item, '|');)
                if (!item.empty() && !m_declared.items.count(item)) Missing(path, "inventory item", item);
            CheckPlayLayers(path, layer);
        }
    }

    // An inventory item shows its picture in the bar and, held, its "_big" picture, and is named by
    // its text.
    void CheckInventory(const std::string& path, const pugi::xml_node& root) {
        for (const pugi::xml_node& item : root.children()) {
            const std::string shader = item.attribute("shader").value();
            // Only the "_big" shader is tested here; the plain shader is a "shader" attribute, so
            // CheckNode checks it.
            if (!shader.empty() && !m_declared.shaders.count(shader + "_big")) Missing(path, "shader", shader + "_big");
            // Without a text attribute the id defaults to "gameplay/inventory_items/<element
            // name>". With one, CheckNode reports the same missing text in the same words, and the
            // set keeps one copy.
            const std::string text = item.attribute("text") ? item.attribute("text").value()
                                                            : std::string("gameplay/inventory_items/") + item.name();
            if (!m_declared.texts.count(text)) Missing(path, "text", text);
        }
    }

    // The parsed XML file at `path`, or an empty document when there is none (reported elsewhere).
    bool Parse(const std::string& path, pugi::xml_document& document) const {
        // Looks up the exact path, not its key, so the path must match the map's key letter for
        // letter. Returns false when the file is absent or malformed.
        const auto found = m_files.find(path);
        return found != m_files.end() && document.load_buffer(found->second.data(), found->second.size());
    }

    // Each place's scene files, hidden-object stages and close-ups, and the mini games its scenes play.
    void CheckLevels(const std::string& path, const pugi::xml_node& root) {
        // levels.xml nests two deep: stages, and the levels within each stage.
        for (const pugi::xml_node& stage : root.children())
            for (const pugi::xml_node& level : stage.children()) {
                // The level's own scene folder; the auxiliary files below are relative to it.
                const std::string folder = std::string("data/scenes/") + level.attribute("scene_folder").value() + "/";
                std::vector<std::string> scenes;
                // Each scene path is built from that node's own scene_folder and scene_file, so a
                // subscreen may lie in another folder. The path is recorded even when the file is
                // missing.
                const auto sceneFile = [&](const pugi::xml_node& node) {
                    const std::string file = std::string("data/scenes/") + node.attribute("scene_folder").value() +
                                             "/" + node.attribute("scene_file").value();
                    if (!HasFile(file)) Missing(path, "file", file);
                    scenes.push_back(file);
                };
                // The level's scene goes in first, so scenes is never empty and scenes[0] below is
                // always the level's own scene.
                sceneFile(level);
                for (const pugi::xml_node& subscreen : level.child("subscreens").children()) sceneFile(subscreen);
                // Each of these attributes is optional; any that is present must name a file in
                // the level's folder.
                for (const char* attribute : {"hints_file", "glints_file", "items_file", "item_groups_file"})
                    if (level.attribute(attribute) && !HasFile(folder + level.attribute(attribute).value()))
                        Missing(path, "file", folder + level.attribute(attribute).value());
                if (const char* text = level.attribute("description").value(); *text && !m_declared.texts.count(text))
                    Missing(path, "text", text);
                for (const pugi::xml_node& game : level.child("mini_games").children())
                    if (const char* text = game.attribute("description").value();
                        *text && !m_declared.texts.count(text))
                        Missing(path, "text", text);
                CheckMiniGames(level, scenes);
                std::vector<std::string> itemFiles;
                // An items_file on the level takes precedence; the item groups are read only when
                // it is absent.
                if (level.attribute("items_file")) itemFiles.push_back(folder + level.attribute("items_file").value());
                pugi::xml_document groups;
                // A missing or malformed group file yields no item files here. A missing one is
                // already reported by the attribute check above.
                if (!level.attribute("items_file") &&
                    Parse(folder + level.attribute("item_groups_file").value(), groups))
                    for (const pugi::xml_node& group : groups.document_element().children())
                        if (group.attribute("items_file")) {
                            const std::string file = folder + group.attribute("items_file").value();
                            // A group's missing items file is reported against the group file, not
                            // levels.xml. It is still passed on, and CheckItems returns early when
                            // it cannot parse it.
                            if (!HasFile(file))
                                Missing(folder + level.attribute("item_groups_file").value(), "file", file);
                            itemFiles.push_back(file);
                        }
                // Every items file is checked against the level's main scene only, and the level's
                // place attribute forms the text ids.
                for (const std::string& file : itemFiles) CheckItems(file, level.attribute("place").value(), scenes[0]);
            }
    }

    // Every layer of a place's scenes that plays a mini game names one of the place's mini games.
    void CheckMiniGames(const pugi::xml_node& level, const std::vector<std::string>& scenes) {
        for (const std::string& scene : scenes) {
            pugi::xml_document document;
            // Missing or malformed scenes are skipped; sceneFile has already reported the missing
            // ones.
            if (!Parse(scene, document)) continue;
            // The XPath selects every element below <layers>, at any depth, that has a
            // mini_game_name attribute.
            for (const pugi::xpath_node& layer :
                 document.document_element().child("layers").select_nodes(".//*[@mini_game_name]")) {
                const char* name = layer.node().attribute("mini_game_name").value();
                // The name must be the element name of a child of the level's <mini_games>.
                if (!level.child("mini_games").child(name)) Missing(scene, "mini game", name);
            }
        }
    }

    // A hidden object is a layer of its place's scene, and its group's entry in the list is named by
    // the text "gameplay/ho_items/<place>/<group>/_1".
    void CheckItems(const std::string& file, const std::string& place, const std::string& scene) {
        pugi::xml_document items;
        pugi::xml_document sceneDocument;
        if (!Parse(file, items)) return;
        std::set<std::string> layers;
        // If the scene cannot be parsed, layers stays empty and every item reports a missing
        // layer.
        if (Parse(scene, sceneDocument)) CollectLayers(sceneDocument.document_element().child("layers"), "", layers);
        for (const pugi::xml_node& item : items.document_element().children()) {
            // block_keys entries are not items and are skipped.
            if (std::string(item.name()) == "block_keys") continue;
            const std::string text = "gameplay/ho_items/" + place + "/" + item.attribute("group").value() + "/_1";
            if (!m_declared.texts.count(text)) Missing(file, "text", text);
            // Layer paths are full and slash-joined. With <layers><room><key/></room></layers>, an
            // item <key/> without layer_full_name looks up "key", which is not there, while
            // layer_full_name="room/key" matches.
            const std::string layer =
                item.attribute("layer_full_name") ? item.attribute("layer_full_name").value() : item.name();
            if (!layers.count(layer)) Missing(file, "layer", layer);
        }
    }

    // Returns the element names of the direct children; a null node gives an empty set.
    static std::set<std::string> ChildNames(const pugi::xml_node& node) {
        std::set<std::string> names;
        for (const pugi::xml_node& child : node.children()) names.insert(child.name());
        return names;
    }

    // The player refuses a layer whose map is missing and a map whose animation is.
    void CheckAnimations(const std::string& path, const pugi::xml_node& root) {
        const std::set<std::string> animations = ChildNames(root.child("animations"));
        const std::set<std::string> maps = ChildNames(root.child("maps"));
        // Every entry of every map must name, through its animation attribute, a child of the
        // scene's <animations>.
        for (const pugi::xml_node& map : root.child("maps").children())
            for (const pugi::xml_node& entry : map.children())
                if (!animations.count(entry.attribute("animation").value()))
                    Missing(path, "animation", entry.attribute("animation").value());
        // Finds layers at any depth that carry a maps attribute; the list is cleaned and split as
        // accepts_items is in CheckPlayLayers.
        for (const pugi::xpath_node& layer : root.child("layers").select_nodes(".//*[@maps]")) {
            std::string names;
            for (const char* c = layer.node().attribute("maps").value(); *c; ++c)
                if (std::isgraph(static_cast<unsigned char>(*c))) names += *c;
            std::istringstream list(names);
            for (std::string name; std::getline(list, name, '|');)
                if (!name.empty() && !maps.count(name)) Missing(path, "map", name);
        }
    }

    void CheckNode(const std::string& path, const pugi::xml_node& node, bool textFile) {
        // The audio list is matched by exact path; only inside it does file_name get the extra
        // "data/audio/" root.
        const bool audioList = path == "data/audio/audio.xml";
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            const std::string name = attribute.name();
            const std::string value = attribute.value();
            // Empty values are skipped, which also keeps ResolvesTexture from ever seeing an empty
            // name.
            if (value.empty()) continue;
            if (name == "file_name") {
                // In every other file the prefix "" also lets a relative name resolve from the
                // root.
                const std::vector<std::string> prefixes =
                    audioList ? std::vector<std::string>{"data/audio/"} : std::vector<std::string>{""};
                if (!Resolves(path, value, prefixes)) Missing(path, "file", value);
            } else if (name == "effect_file") {
                // Effects read their files from the common particles folder.
                if (!HasFile("data/scenes/common/particles/" + value))
                    Missing(path, "file", "data/scenes/common/particles/" + value);
            } else if (name == "texture_name") {
                if (!ResolvesTexture(path, value)) Missing(path, "texture", value);
            } else if (name == "shader") {
                if (!m_declared.shaders.count(value)) Missing(path, "shader", value);
            } else if (name == "font") {
                if (!m_declared.fonts.count(value)) Missing(path, "font", value);
            } else if (name == "font_folder") {
                // A font folder must hold all three font files: font_folder="button" needs
                // "data/fonts/button/font.xml", "font.srf" and "font.fnt".
                for (const char* part : {"/font.xml", "/font.srf", "/font.fnt"})
                    if (!HasFile("data/fonts/" + value + part)) Missing(path, "file", "data/fonts/" + value + part);
            } else if (name == "music") {
                if (!m_declared.sounds.count(value)) Missing(path, "sound", value);
            } else if (name == "scene_folder" && path == "data/levels/levels.xml") {
                if (!m_declared.folders.count(Key("data/scenes/" + value))) Missing(path, "scene folder", value);
            } else if (name == "text" && !textFile) {
                if (!m_declared.texts.count(value)) Missing(path, "text", value);
            }
        }
        for (const pugi::xml_node& child : node.children()) CheckNode(path, child, textFile);
    }

    // Collects every layer's slash-joined path from the <layers> node down, intermediate layers
    // included: <room><door/></room> gives "room" and "room/door".
    static void CollectLayers(const pugi::xml_node& node, const std::string& prefix, std::set<std::string>& paths) {
        for (const pugi::xml_node& child : node.children()) {
            const std::string path = prefix.empty() ? child.name() : prefix + "/" + child.name();
            paths.insert(path);
            CollectLayers(child, path, paths);
        }
    }

    // The layers a scene's scripts ask about by path have to be in the scene.
    void CheckScripts(const std::string& path, const pugi::xml_node& root) {
        std::set<std::string> layers;
        CollectLayers(root.child("layers"), "", layers);
        const std::set<std::string> animations = ChildNames(root.child("animations"));
        // A script and the files it includes run in the scene's one script state.
        std::vector<std::string> scriptPaths;
        const auto scriptPath = [&](const char* name) {
            // A leading separator keeps the name as given, which Key later reads from the root;
            // any other name is relative to the scene's folder.
            return *name == '\\' || *name == '/' ? std::string(name) : Folder(path) + "/" + name;
        };
        // Only <script> elements and their <include> children are read.
        for (const pugi::xml_node& script : root.child("scripts").children("script")) {
            scriptPaths.push_back(scriptPath(script.attribute("file_name").value()));
            for (const pugi::xml_node& include : script.children("include"))
                scriptPaths.push_back(scriptPath(include.attribute("file_name").value()));
        }
        for (const std::string& file : scriptPaths) {
            // Searches linearly, comparing keys, because a script path may differ in case and
            // separators from the map's key.
            const auto found = std::find_if(m_files.begin(), m_files.end(),
                                            [&](const auto& entry) { return Key(entry.first) == Key(file); });
            if (found == m_files.end()) continue;  // reported as a missing file
            static const std::vector<const char*> kLayerFunctions = {
                "is_clicked_on_layer", "is_mouse_on_layer",  "is_layer",       "is_button_pushed",
                "get_check_box_state", "get_edit_box_value", "get_slider_tick"};
            // Reports name the script file, not the scene. A script that several scenes use is
            // checked against each scene's layers in turn.
            for (const std::string& layer : FirstArguments(found->second, kLayerFunctions))
                if (!layers.count(layer)) Missing(found->first, "layer", layer);
            for (const std::string& animation : FirstArguments(found->second, {"play_animation_on_layer"}))
                if (!animations.count(animation)) Missing(found->first, "animation", animation);
        }
    }

    // The first arguments of calls of the scene's functions, where they are literals.
    static std::vector<std::string> FirstArguments(const std::string& text, const std::vector<const char*>& functions) {
        std::vector<std::string> found;
        for (const char* function : functions) {
            // The pattern includes "scene:" and "(", so "scene:is_layer(" does not match inside
            // "scene:is_layer_visible(" or a call made through another object.
            const std::string call = std::string("scene:") + function + "(";
            for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
                std::size_t quote = at + call.size();
                while (quote < text.size() && text[quote] == ' ') ++quote;
                // After optional spaces the argument must open with a single or double quote;
                // scene:is_layer(name) is skipped.
                if (quote >= text.size() || (text[quote] != '"' && text[quote] != '\'')) continue;
                // The argument ends at the next quote of the same kind, with no escape handling:
                // scene:is_layer( "door" ) gives "door". The search resumes one character after
                // each match.
                const std::size_t end = text.find(text[quote], quote + 1);
                if (end == std::string::npos) continue;
                found.push_back(text.substr(quote + 1, end - quote - 1));
            }
        }
        return found;
    }

    const Files& m_files;
    Declared m_declared;
    // Holds the sorted, duplicate-free reports that Missing collects.
    std::set<std::string> m_missing;
};

}  // namespace

// Reads the whole file in binary mode, so the bytes, line endings included, are kept as they are;
// throws when the file cannot be opened.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Lists the paths the game pack must hold. Check compares them with the map's keys exactly, not by
// key.
const std::vector<std::string>& RequiredFiles() {
    static const std::vector<std::string> kFiles = {
        "data/audio/audio.xml",
        "data/audio/playlists.xml",
        "data/texts/texts_config.xml",
        "data/texts/texts.xml",
        "data/fonts/button/font.xml",
        "data/fonts/button/font.srf",
        "data/fonts/button/font.fnt",
        "data/textures.tsf",
        "data/levels/levels.xml",
        "data/ui/game_ui_resources_loaded.xml",
        "data/cursors/resources.xml",
        "data/ingame_ui/resources.xml",
        "data/inventory/resources.xml",
        "data/diary/resources.xml",
        "data/map/resources.xml",
        "data/scenes/common/resources.xml",
        "data/scenes/common/resources_subscreens.xml",
        "data/ho_triangle_puzzle/resources.xml",
        "data/inventory_scenes/inventory_subscreens.xml",
        "data/inventory/inventory.xml",
        "data/cursors/cursors.xml",
        "data/ui/main_menu_resources_loaded.xml",
        "data/ui/main_menu_resources_loaded_ce.xml",
        "data/ui/gui_loaded.xml",
        "data/ui/main_menu_loaded_ce.xml",
        "data/hint_system/quest_se.xml",
        "data/hint_system/quest_ce.xml",
        "data/hint_system/navigation_se.xml",
        "data/hint_system/navigation_ce.xml",
    };
    return kFiles;
}

Files BuildFiles(const Options& options) {
    namespace fs = std::filesystem;
    const fs::path sources(options.sources);
    Files files;
    const fs::path data = sources / "data";
    if (!fs::is_directory(data)) throw std::runtime_error("no data folder in " + options.sources);
    // Scans only the data folder, recursively. Map keys are relative to the sources folder and use
    // '/', so each one starts with "data/".
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file()) continue;
        files[fs::relative(entry.path(), sources).generic_string()] = ReadFile(entry.path());
    }

    pugi::xml_document assets;
    const std::string assetsPath = (sources / "assets.xml").string();
    // assets.xml sits in the sources folder beside data and must parse; the files it generates are
    // added after the loose ones.
    const std::string assetsText = ReadFile(assetsPath);
    if (const pugi::xml_parse_result parsed = assets.load_buffer(assetsText.data(), assetsText.size()); !parsed)
        throw std::runtime_error(assetsPath + ": " + parsed.description());
    AddAssets(assets.document_element(), options.fontFolder, files);
    return files;
}

// Builds a fresh checker on each call, so nothing carries over between runs.
std::vector<std::string> FindMissingReferences(const Files& files) { return Checker(files).Run(); }

namespace {

// Throws naming every missing reference and every required file the files lack.
void Check(const Files& files, const std::vector<std::string>& required, const std::string& what) {
    // Missing references come first, then the absent required files in list order; all of them go
    // into one exception.
    std::vector<std::string> problems = FindMissingReferences(files);
    for (const std::string& name : required)
        if (!files.count(name)) problems.push_back("the " + what + " needs '" + name + "'");
    if (problems.empty()) return;
    std::string text = "the demo data refers to what it does not hold:";
    for (const std::string& problem : problems) text += "\n  " + problem;
    throw std::runtime_error(text);
}

}  // namespace

Packs BuildPacks(const Options& options) {
    const Files files = BuildFiles(options);
    Check(files, RequiredFiles(), "game");
    std::map<std::string, DataTools::PackWriter> writers;
    for (const auto& [path, bytes] : files) {
        // Files are grouped by their first path segment into one pack per top-level folder:
        // "data/fonts/a.xml" goes into "data/pack0.pak" as "fonts/a.xml".
        const std::size_t slash = path.find('/');
        // A file at the top level has no folder, and so no pack, which stops the build.
        if (slash == std::string::npos) throw std::runtime_error("a file outside every folder: " + path);
        writers[path.substr(0, slash)].AddFile(path.substr(slash + 1), bytes);
    }
    Packs packs;
    // writers is a std::map, so the packs come out in folder order.
    for (const auto& [folder, writer] : writers) packs[folder + "/pack0.pak"] = writer.Build();
    return packs;
}

// Lists the smaller set of files the screensaver needs.
const std::vector<std::string>& ScreenSaverRequiredFiles() {
    static const std::vector<std::string> kFiles = {
        "data/scenes/scene/resources.xml", "data/scenes/scene/scene.xml", "data/scenes/common/resources.xml",
        "data/console/console.png",        "data/textures.tsf",
    };
    return kFiles;
}

std::string BuildScreenSaverPack(const Options& options) {
    const Files files = BuildFiles(options);
    // The full reference check runs here as well, over every built file, not only those the
    // screensaver uses.
    Check(files, ScreenSaverRequiredFiles(), "screensaver");
    DataTools::PackWriter writer;
    for (const auto& [path, bytes] : files) {
        // Unlike BuildPacks, everything goes into one pack, and each path must start with "data/",
        // whose five characters are cut: "data/console/console.png" is stored as
        // "console/console.png".
        if (path.rfind("data/", 0) != 0) throw std::runtime_error("a screensaver file outside \"data\": " + path);
        writer.AddFile(path.substr(5), bytes);
    }
    return writer.Build();
}

}  // namespace DemoData
