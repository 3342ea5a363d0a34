// Model files (".mlf") over arbitrary bytes, read as the engine loads its templates: a model or the
// fallback box, then a copy of it with its box measured again. The renderer behind them keeps its
// buffers in memory and draws nothing, so no window or device is needed.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/config/Config.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryRenderSystem.h"

namespace {

using namespace Halvorn;

void StartRenderer() {
    static const bool started = [] {
        Config::Instance(new Config(L"", L"", false, "", false, false));
        RenderSystem::Instance(new FuzzSupport::MemoryRenderSystem);
        ShaderManager::Instance(new ShaderManager);
        return true;
    }();
    (void)started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("fuzz.mlf", data, size);
    StartRenderer();
    const std::unique_ptr<Model> model = ModelManager::LoadModel(input.Name(), 0, false);
    if (model->CheckReferences() != L"") FuzzSupport::Fail("a model read from a file names what it does not hold");
    const std::unique_ptr<Model> copy = Model::Create(*model);
    BoundingBox box;
    copy->UpdateBoundingBox(box);
    return 0;
}
