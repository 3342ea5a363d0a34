/*
 * Brings up the engine singletons once per process and returns the temporary root they work over.
 * Function-local statics give the ordering: the TempDir is built on the first call, then a lambda
 * runs once and installs every singleton in sequence. Later calls skip the lambda and return the
 * same root.
 */
#include "bench/support/RenderEngine.h"

#include "engine/core/config/Config.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/render/device/RenderSystem_D3D8.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/texture/TextureInfoBox.h"
#include "tests/support/TempDir.h"

namespace BenchSupport {

using namespace Halvorn;

const TestSupport::TempDir& StartRenderEngine(const wchar_t* title) {
    // Constructed before `started`, so it exists when the FileManager is given its path and is
    // destroyed after the later statics.
    static const TestSupport::TempDir root;
    // The lambda runs only on the first call, so a title passed on any later call never reaches
    // the window.
    static const bool started = [title] {
        MessageManager::Instance(new MessageManager(L"Bench", L"", L"", false, false));
        Config::Instance(new Config(L"", L"", false, "", false, false));
        Window::Instance(new Window_WinOS(title, true, 640, 480, false, 0, 0, nullptr, 0, 0));
        RenderSystem::Instance(new RenderSystem_D3D8(false, false));
        TimerManager::Instance(new TimerManager);
        // The file manager works over the TempDir's path, turned into a wide string with ToWide.
        FileManager::Instance(new FileManager(ToWide(root.Path()), L"", false));
        TextureInfoBox::Instance(new TextureInfoBox);
        ShaderManager::Instance(new ShaderManager);
        return true;
    }();
    (void)started;
    return root;
}

}  // namespace BenchSupport
