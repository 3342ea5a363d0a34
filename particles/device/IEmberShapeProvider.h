// The host's source of shapes whose frames an effect file does not hold itself (external shapes).
#pragma once

#include <cstdint>

namespace EmberParticles::EmberGraphics {
class ITexture;
}

namespace EmberParticles {

class IEmberShapeSource {
public:
    // The library never deletes a source: it hands it back through CloseShape.
    virtual ~IEmberShapeSource() = default;
    virtual std::int32_t GetFrameCount(const char* shapeName) = 0;
    // The frame's texture and its pixel size and texture rectangle.
    virtual EmberGraphics::ITexture* CreateFrameTexture(const char* shapeName, std::int32_t frame, std::int32_t* width,
                                                        std::int32_t* height, float* u0, float* v0, float* u1,
                                                        float* v1) = 0;
};

class IEmberShapeProvider {
public:
    // Either string is null when it is empty.
    virtual IEmberShapeSource* OpenShape(const char* resource, const char* shapeName) = 0;
    virtual void CloseShape(IEmberShapeSource* source) = 0;

protected:
    ~IEmberShapeProvider() = default;
};

}  // namespace EmberParticles
