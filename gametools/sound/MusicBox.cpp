/*
 * Loads named music playlists from the game's playlist XML and switches between them. Starting one
 * pauses or stops the current playlist with a fade, then plays the new one with its own fade. Play
 * on a name that is not loaded logs an error and leaves the music unchanged.
 */
#include "gametools/sound/MusicBox.h"

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/xml/XMLDataFile.h"

namespace GameTools {

void MusicBox::LoadPlaylists() {
    const std::unique_ptr<XMLNode<char>> root = LoadDataXmlOrFatal("data\\audio\\playlists.xml");
    if (!root) return;

    for (const auto& element : root->GetChildren()) {
        const char* nameText = element->GetAttribute("name");
        if (!nameText) {
            // An element without a name is logged and skipped; loading goes on with the next
            // element.
            Halvorn::LogError(L"MusicBox: a playlist without 'name' is skipped");
            continue;
        }
        const std::string name = nameText;
        // A repeated name goes to the fatal report rather than replacing the earlier playlist.
        if (playlists.count(name))
            Halvorn::LogFatal(L"MusicBox: Playlist with name '" + Halvorn::ToWide(name) + L"' is already exist!");
        auto playlist = std::make_unique<MusicPlaylist>(soundLibrary);
        playlist->Load(*element);
        playlists.emplace(name, std::move(playlist));
    }
}

void MusicBox::Play(const std::string& name, PlayOptions options) {
    const auto found = playlists.find(name);
    if (found == playlists.end()) {
        Halvorn::LogError(L"MusicBox: Cannot find playlist '" + Halvorn::ToWide(name) + L"'");
        return;
    }
    MusicPlaylist* playlist = found->second.get();
    // Asking for the playlist already playing does nothing, so it neither restarts nor fades.
    if (playlist == current) return;
    if (current) {
        // An immediate change uses zero fades both for the old playlist and for the new one below.
        const float fade = options.immediate ? 0.0f : changeFadeTime;
        if (options.pauseCurrent)
            current->Pause(fade);
        else
            current->Stop(fade);
    }
    current = playlist;
    current->Play(options.immediate ? 0.0f : playFadeTime);
}

}  // namespace GameTools
