// Window handles. Every HWND of the program is one of these: the SDL window with its OpenGL
// context, which the Direct3D stand-in draws into, and whatever the window stand-in keeps beside it.
#pragma once

#include "platform/sdl/SdlSession.h"

namespace Platform {
struct WindowData;  // the window stand-in's own state: class, styles, rectangle, minimised
}

struct HWND__ {
    Platform::GlWindow gl;                 // first member: the Direct3D stand-in reads only this
    Platform::WindowData* data = nullptr;  // set by CreateWindowExW
};
using HWND = HWND__*;
