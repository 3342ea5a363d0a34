// The included scenes of one scene load, by alias: the scenes named in include library files. An
// included scene is read and processed (its own includes and templates) the first time it is used,
// with this same library, and kept until the load ends.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "gametools/xml/XMLNode.h"

namespace SceneTools {

struct SceneIncludeEntry {
    std::string file;  // resolved against the library file
    std::unique_ptr<GameTools::XMLNode<char>> tree;
};

class SceneIncludeLibrary {
public:
    SceneIncludeLibrary();
    virtual ~SceneIncludeLibrary();
    SceneIncludeLibrary(const SceneIncludeLibrary&) = delete;
    SceneIncludeLibrary& operator=(const SceneIncludeLibrary&) = delete;

    // Adds the aliases of a library file. An alias declared again with the same file is accepted;
    // with another file it ends the program.
    void LoadLibraryFile(const std::string& path);
    // The processed tree of the alias; null when its file holds no element. An unknown alias ends
    // the program.
    GameTools::XMLNode<char>* FindScene(const std::string& alias);
    std::string GetSceneFile(const std::string& alias) const;

private:
    SceneIncludeEntry& Find(const std::string& alias) const;

    std::map<std::string, std::unique_ptr<SceneIncludeEntry>> m_entries;
};

}  // namespace SceneTools
