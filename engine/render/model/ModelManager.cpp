/*
 * Keeps the registered models and runs each frame over them. The factories build a model in a
 * unique_ptr and register it before giving up ownership, while LoadModel never registers and turns
 * any read Error into the box from -1 to 1. Update zeroes the counters, updates the models and
 * gathers the visible ones that are in view or have a draw callback into two depth-sorted lists;
 * Render then draws the first list and then the second between BeginScene and EndScene.
 */
#include "engine/render/model/ModelManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/base/Error.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/model/Model.h"

namespace Halvorn {

namespace {

// A key that is not a number sorts as the farthest, so that the comparison stays a strict weak
// ordering whatever a model's box holds.
float SortKey(const Model* model) {
    // A NaN key sorts after one of 1e30, and two NaN keys compare equal, so their sequence
    // decides.
    const float key = model->depthKey + model->depthBias;
    return std::isnan(key) ? std::numeric_limits<float>::infinity() : key;
}

bool DeviceUsable() {
    const RenderSystem* renderSystem = RenderSystem::Instance();
    return renderSystem && renderSystem->deviceReady;
}

}  // namespace

ModelManager::ModelManager() = default;

ModelManager::~ModelManager() = default;

// The unique_ptr frees the model if Add throws; ownership passes to the manager only once it is
// registered.
Model* ModelManager::CreateModel(const Model& source, Camera* camera, std::uint32_t extraFlags) {
    auto model = std::make_unique<Model>(source, camera, extraFlags);
    models.Add(model.get());
    return model.release();
}

Model* ModelManager::CreateModelWithBuffers(std::uint32_t flags, std::uint32_t vertexCount, std::uint32_t indexCount,
                                            const ShaderDescriptor* descriptor, Camera* camera, bool shaderFlag,
                                            bool registrationFlag) {
    auto model =
        std::make_unique<Model>(flags, vertexCount, indexCount, descriptor, camera, shaderFlag, registrationFlag);
    models.Add(model.get());
    return model.release();
}

std::unique_ptr<Model> ModelManager::LoadModel(const std::string& fileName, std::uint32_t extraFlags, bool shaderFlag) {
    try {
        return std::make_unique<Model>(fileName, extraFlags, shaderFlag);
    } catch (const Error&) {
        return Model::CreateBox(Vector3{-1.0f, -1.0f, -1.0f}, Vector3{1.0f, 1.0f, 1.0f}, extraFlags);
    }
}

bool ModelManager::CompareDepthAscending(const Model* left, const Model* right) {
    const float l = SortKey(left);
    const float r = SortKey(right);
    if (l != r) return l < r;
    return left->sequence < right->sequence;
}

bool ModelManager::CompareDepthDescending(const Model* left, const Model* right) {
    const float l = SortKey(left);
    const float r = SortKey(right);
    if (l != r) return l > r;
    return left->sequence < right->sequence;
}

void ModelManager::Update() {
    // Zeroed before the device check, so the counters read zero on frames without a usable device.
    visiblePrimitives = 0;
    drawnPrimitives = 0;
    visibleModels = 0;
    drawnModels = 0;
    if (!DeviceUsable()) return;

    firstList.clear();
    secondList.clear();
    firstList.reserve(models.Count());
    secondList.reserve(models.Count());
    for (Model* model : models.Objects()) {
        // Every registered model is updated, hidden ones too; only visible ones are counted and
        // listed.
        model->Update(true);
        if (!(model->flags & Model::kFlagVisible)) continue;
        visiblePrimitives += model->primitiveCount;
        drawnPrimitives += model->inView;
        ++visibleModels;
        if (model->inView != 0) ++drawnModels;
        // A model with primitiveCount 200 and inView 120 adds 200 and 120 above; with inView 0 it
        // is listed only if it has a draw callback.
        if (model->inView == 0 && !model->drawCallback) continue;
        (model->flags & Model::kFlagFirstList ? firstList : secondList).push_back(model);
    }
    std::sort(secondList.begin(), secondList.end(), CompareDepthDescending);
    std::sort(firstList.begin(), firstList.end(), CompareDepthAscending);
}

void ModelManager::Render() {
    if (!DeviceUsable()) return;
    RenderSystem* renderSystem = RenderSystem::Instance();
    renderSystem->BeginScene();
    for (Model* model : firstList) model->Render();
    for (Model* model : secondList) model->Render();
    renderSystem->EndScene();
}

}  // namespace Halvorn
