// Reads a scene file and rewrites its tree before anyone else sees it: appends the elements of
// included scenes that the sections' "include" lists name, expands element templates, reserves depth
// positions for the layers of nested scene players ("extra_height") and lists those players.
//
// Every failure ends the program through the log's fatal report. Scene, library and included files
// are data names read through the file manager, so a name that leaves the root is refused there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gametools/xml/XMLNode.h"

namespace SceneTools {

class SceneIncludeLibrary;

class SceneLoader {
public:
    // Layer path below the "layers" section (names joined by "/") and the nested scene's file.
    using NestedPlayers = std::vector<std::pair<std::string, std::string>>;

    SceneLoader();
    virtual ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // The processed root of the scene file; null for a file without any element.
    std::unique_ptr<GameTools::XMLNode<char>> Load(const std::string& path);

    // Includes, templates and the layer pass of one scene tree read from `path`; the include
    // library processes its included scenes through this too.
    void Process(GameTools::XMLNode<char>* root, SceneIncludeLibrary& library, const std::string& path);

    void SetSceneName(const std::wstring& name) { m_sceneName = name; }
    const NestedPlayers& GetNestedPlayers() const { return m_nestedPlayers; }

    // Reads a scene or library file; a file that cannot be read ends the program with the error's
    // text. Null for a file without any element.
    static std::unique_ptr<GameTools::XMLNode<char>> ReadSceneFile(const std::string& path);
    // A deep copy without a parent: name, text, attributes in order, children in order.
    static std::unique_ptr<GameTools::XMLNode<char>> Copy(const GameTools::XMLNode<char>& node);

private:
    using Node = GameTools::XMLNode<char>;

    void IncludeSection(Node& root, SceneIncludeLibrary& library, const std::string& section);
    void ExpandSection(Node& root, SceneIncludeLibrary& library, const std::string& section);
    void Expand(Node& element, SceneIncludeLibrary& library, const std::string& section);
    void Merge(Node& source, Node& target, SceneIncludeLibrary& library, const std::string& section);
    void LayerPass(Node& root, SceneIncludeLibrary& library);
    void Walk(Node& element, const std::string& parentPath, std::int64_t& carry, bool top,
              SceneIncludeLibrary& library);
    Node* FindIncluded(SceneIncludeLibrary& library, const std::string& alias, const char* what);

    std::wstring m_sceneName;
    NestedPlayers m_nestedPlayers;
};

}  // namespace SceneTools
