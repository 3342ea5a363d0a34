// Owns the registered models, updates them once a frame, sorts the drawable ones by depth into two
// lists and draws the lists inside one scene. Also the factories through which the engine makes its
// models: registered copies of templates and models with empty buffers, and unregistered templates
// read from model files (a box when the file cannot be read).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/GlobalPointerHolder.h"
#include "engine/core/base/ObjectManager.h"

namespace Halvorn {

class Camera;
class Model;
class ShaderDescriptor;

class ModelManager : public GlobalPointerHolder<ModelManager> {
public:
    ModelManager();
    // Deletes every model still registered.
    virtual ~ModelManager();
    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;

    // Registered models: the manager owns them until a caller takes one out with models.Remove.
    Model* CreateModel(const Model& source, Camera* camera, std::uint32_t extraFlags);
    Model* CreateModelWithBuffers(std::uint32_t flags, std::uint32_t vertexCount, std::uint32_t indexCount,
                                  const ShaderDescriptor* descriptor, Camera* camera, bool shaderFlag,
                                  bool registrationFlag);
    // An unregistered model from the file, or the box from (-1, -1, -1) to (1, 1, 1) with the same
    // extra flags when the file cannot be read (the reader has logged why).
    static std::unique_ptr<Model> LoadModel(const std::string& fileName, std::uint32_t extraFlags, bool shaderFlag);

    // Once a frame, then Render: both do nothing while the device is not usable.
    void Update();
    void Render();

    // Nearest first for the first list, farthest first for the second; equal depths keep the order
    // in which the models were made in both.
    static bool CompareDepthAscending(const Model* left, const Model* right);
    static bool CompareDepthDescending(const Model* left, const Model* right);

    ObjectManager<Model> models;
    std::vector<Model*> firstList;   // flag 0x200
    std::vector<Model*> secondList;  // every other drawable model
    std::int32_t visiblePrimitives = 0;
    std::int32_t drawnPrimitives = 0;
    std::int32_t visibleModels = 0;
    std::int32_t drawnModels = 0;
};

}  // namespace Halvorn
