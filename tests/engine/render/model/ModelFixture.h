// The engine singletons a model reaches (shaders, cameras, lights) over the Direct3D 8 render
// system, with helpers that read a model's vertices and draw frames.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/time/TimerManager.h"
#include "engine/render/buffers/IndexBuffer.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/light/Light.h"
#include "engine/render/light/LightManager.h"
#include "engine/render/model/Model.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/texture/TextureInfoBox.h"
#include "tests/engine/render/RenderTestFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace RenderTest {

// Position, normal and texture coordinates of one vertex.
struct VertexData {
    float position[3];
    float normal[3];
    float uv[2];
};
inline VertexData ReadVertex(const Halvorn::VertexBuffer& buffer, std::uint32_t index) {
    VertexData data;
    const std::uint8_t* vertex = buffer.vertices.get() + static_cast<std::size_t>(index) * buffer.stride;
    std::memcpy(data.position, vertex, 12);
    std::memcpy(data.normal, vertex + 12, 12);
    std::memcpy(data.uv, vertex + buffer.UvOffset(), 8);
    return data;
}
inline void WriteVertex(Halvorn::VertexBuffer& buffer, std::uint32_t index, const VertexData& data) {
    std::uint8_t* vertex = buffer.vertices.get() + static_cast<std::size_t>(index) * buffer.stride;
    std::memcpy(vertex, data.position, 12);
    std::memcpy(vertex + 12, data.normal, 12);
    std::memcpy(vertex + buffer.UvOffset(), data.uv, 8);
}
inline void WriteIndices(Halvorn::IndexBuffer& buffer, const std::vector<std::uint32_t>& indices) {
    buffer.Fill(static_cast<std::uint32_t>(indices.size()), indices.data());
}

class ModelTest : public RenderSystemTest {
protected:
    void SetUp() override {
        RenderSystemTest::SetUp();
        Open();
        Halvorn::TimerManager::Instance(new Halvorn::TimerManager);
        Halvorn::FileManager::Instance(new Halvorn::FileManager(TestSupport::W(m_dir / "root"), L"", false));
        Halvorn::TextureInfoBox::Instance(new Halvorn::TextureInfoBox);
        Halvorn::ShaderManager::Instance(new Halvorn::ShaderManager);
        Halvorn::CameraManager::Instance(new Halvorn::CameraManager);
        Halvorn::LightManager::Instance(new Halvorn::LightManager);
        // The device projection follows the camera's bounds one update later.
        Cameras().Update();
        Cameras().Update();
        Halvorn::MessageManager::Instance()->ClearMessages();
    }
    void TearDown() override {
        // Lights switch themselves off on the device when deleted: they go before it does.
        Halvorn::LightManager::Instance(new Halvorn::LightManager);
        RenderSystemTest::TearDown();
    }

    static Halvorn::CameraManager& Cameras() { return *Halvorn::CameraManager::Instance(); }
    static Halvorn::Camera& DefaultCamera() { return *Cameras().GetDefaultCamera(); }

    // One frame of the given models: update with the cull test, then draw in a scene of its own.
    void DrawFrame(const std::vector<Halvorn::Model*>& models) {
        Halvorn::LightManager::Instance()->Update();
        for (Halvorn::Model* model : models) model->Update(true);
        Rs().BeginScene();
        for (Halvorn::Model* model : models) model->Render();
        Rs().EndScene();
    }

    TestSupport::TempDir m_dir;
};

}  // namespace RenderTest
