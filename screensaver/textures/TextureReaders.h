// The texture files the screensaver reads beside the engine's own: PVR textures ("pvr").
#pragma once

namespace ScenePlayer {

// Adds the screensaver's readers to the texture image's table; called once at start, before any
// texture is made.
void RegisterTextureReaders();

}  // namespace ScenePlayer
