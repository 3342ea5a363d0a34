/*
 * Maps the aliases declared in include library files to scene files and hands out each included
 * scene's tree. A tree is read and run through a new SceneLoader with this same library the first
 * time it is asked for. Aliases that a processed scene's own include attribute brings in join the
 * same map, so later lookups see them. Trees live as long as the library.
 */
#include "scenetools/loader/SceneIncludeLibrary.h"

#include "engine/core/files/PathUtils.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "scenetools/loader/SceneLoader.h"

namespace SceneTools {

using GameTools::XMLNode;
using Halvorn::ToWide;

SceneIncludeLibrary::SceneIncludeLibrary() = default;

SceneIncludeLibrary::~SceneIncludeLibrary() = default;

void SceneIncludeLibrary::LoadLibraryFile(const std::string& path) {
    const std::unique_ptr<XMLNode<char>> root = SceneLoader::ReadSceneFile(path);
    if (!root) return;
    for (const auto& child : root->GetChildren()) {
        const std::string& alias = child->GetName();
        std::string file;
        // An element without "file_name" leaves the file empty. The name is resolved against the
        // library file, so one alias declared in two library files agrees only when both resolve
        // to one file.
        if (const char* name = child->GetAttribute("file_name")) Halvorn::ResolveRelativePath(path, name, file);
        const auto found = m_entries.find(alias);
        if (found == m_entries.end()) {
            auto entry = std::make_unique<SceneIncludeEntry>();
            entry->file = std::move(file);
            m_entries.emplace(alias, std::move(entry));
        } else if (found->second->file != file) {
            Halvorn::LogFatal(L"Trying to add different include file to library with the same alias '" + ToWide(alias) +
                              L"' !");
        }
    }
}

SceneIncludeEntry& SceneIncludeLibrary::Find(const std::string& alias) const {
    const auto found = m_entries.find(alias);
    if (found == m_entries.end()) Halvorn::LogFatal(L"Can't find include scene with alias '" + ToWide(alias) + L"'!");
    return *found->second;
}

XMLNode<char>* SceneIncludeLibrary::FindScene(const std::string& alias) {
    SceneIncludeEntry& entry = Find(alias);
    if (!entry.tree) {
        // Kept before it is processed, so a scene that uses itself finds its own tree and does not
        // read it again.
        entry.tree = SceneLoader::ReadSceneFile(entry.file);
        // The entry's own file is the base path, so that scene's relative include paths resolve
        // from where it lies.
        if (entry.tree) SceneLoader().Process(entry.tree.get(), *this, entry.file);
    }
    return entry.tree.get();
}

std::string SceneIncludeLibrary::GetSceneFile(const std::string& alias) const { return Find(alias).file; }

}  // namespace SceneTools
