// The engine singletons every drawing bench stands on, made once for the run as the engine object
// makes them, over a temporary root folder; their holders delete them at exit in reverse order.
#pragma once

namespace TestSupport {
class TempDir;
}

namespace BenchSupport {

// The log, the settings, a 640 x 480 window named `title`, the render system, the timers, the file
// manager over the root, the texture registry and the shader manager; the first call makes them and
// names the window. The root, for the bench's own files. Whether the device came up is the render
// system's `deviceReady`.
const TestSupport::TempDir& StartRenderEngine(const wchar_t* title);

}  // namespace BenchSupport
