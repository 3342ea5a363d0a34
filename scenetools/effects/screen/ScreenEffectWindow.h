// The window the screen effects draw their picture in: a child of the layer's window showing one
// texture made from a picture that the effect rewrites while it is shown.
#pragma once

#include <string>

#include "engine/core/math/Vector2.h"

namespace Halvorn {
class GUIWindow;
class Image;
class Texture2D;
}  // namespace Halvorn

namespace SceneTools {

class ScreenEffectWindow {
public:
    // A visible window at (0, 0) in `parent` of `size`, alpha-blended, showing the texture `name`
    // made from `picture`, which the texture registry takes over (and deletes when a texture of
    // that name exists already). Its device texture is made when it is first drawn.
    static Halvorn::GUIWindow* Create(Halvorn::GUIWindow* parent, Halvorn::Image* picture, const std::string& name,
                                      const Halvorn::Vector2& size);
    // Takes the window out of the GUI manager and deletes it, with its use of the texture; null
    // and windows the manager does not list are left alone. The pointer is null afterwards.
    static void Remove(Halvorn::GUIWindow*& window);

    // The texture the window shows and its picture, or null.
    static Halvorn::Texture2D* GetTexture(const Halvorn::GUIWindow* window);
    static Halvorn::Image* GetPicture(const Halvorn::GUIWindow* window);
    // After the picture was rewritten: its mip levels again and the device texture refilled.
    static void Upload(const Halvorn::GUIWindow* window);
};

}  // namespace SceneTools
