// A shape frame of the particle library as an engine texture, drawn through a material of its own
// that blends by the source alpha.
#pragma once

#include <cstdint>
#include <memory>

#include "particles/device/IDeviceObject.h"

namespace Halvorn {
class Shader;
class Texture2D;
}  // namespace Halvorn

namespace SceneTools {

class EmberDevice;

class EmberTexture : public EmberParticles::EmberGraphics::ITexture {
public:
    // The texture of a w x h picture of 32-bit pixels (rows from the top, red first), stretched to
    // the powers of two not below its sides. -1 without a picture or when a side of the texture
    // would exceed the render system's largest; 0 otherwise, with no texture when memory is short.
    static std::int32_t Create(EmberDevice* device, const void* pixels, std::int32_t width, std::int32_t height,
                               std::unique_ptr<EmberTexture>& out);

    // Gives the material back; the texture goes with it.
    ~EmberTexture() override;
    EmberTexture(const EmberTexture&) = delete;
    EmberTexture& operator=(const EmberTexture&) = delete;

    Halvorn::Shader* GetShader() const { return m_shader; }
    Halvorn::Texture2D* GetTexture() const { return m_texture; }

private:
    EmberTexture(EmberDevice* device, Halvorn::Shader* shader, Halvorn::Texture2D* texture)
        : m_device(device), m_shader(shader), m_texture(texture) {}

    EmberDevice* m_device;
    Halvorn::Shader* m_shader;      // one use held
    Halvorn::Texture2D* m_texture;  // its one use is held by the material's layer
};

}  // namespace SceneTools
