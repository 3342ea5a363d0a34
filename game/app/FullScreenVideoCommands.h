// The main menu's driver of its full-screen video, once a frame. Scripts write a command into
// "_fullscreen_video_state": a value holding "start" starts "_full_screen_video_file_name" with
// "_full_screen_video_sound_name" at "_full_screen_video_size" (height, empty 528) and
// "_full_screen_video_position" (empty 160), fading in with "fade" and looping with "loop"; a value
// holding "stop", but not "stopped" itself, takes it away, at once or with "fade" fading out. The
// driver answers "playing" and, once the video has ended or was stopped, "stopped".
#pragma once

namespace Halvorn {
class GUIWindow;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class GameMainMenu;
class VideoManager;

// The command in "_fullscreen_video_state", once a frame before the manager's update: a start
// (answered "playing") or a stop (answered "stopped"); any other value changes nothing. A video file
// that cannot be read leaves the start as the player's FileError.
void ApplyFullScreenVideoCommand(VideoManager& videos, SceneTools::SceneVariableManager& variables);
// A video stands over the whole screen, nothing beneath it showing through.
bool IsVideoCoveringScreen(const VideoManager& videos);
// The command, the manager's update and the end of the video. `menuWindow`, when given, is shown
// only while the video does not cover it fully.
void RunFullScreenVideoCommands(VideoManager& videos, SceneTools::SceneVariableManager& variables,
                                Halvorn::GUIWindow* menuWindow);
// The main menu's video manager, when it has one, over the application-wide variables and the menu
// scene's window.
void RunFullScreenVideoCommands(GameMainMenu& menu);

}  // namespace TheGame
