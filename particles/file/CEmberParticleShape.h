// The image of a layer's particles: frames played at a frame rate over a particle's age. Embedded
// frames hold an encoded picture from the file; external ones come from the host's shape source.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/base/CString.h"
#include "particles/device/IDeviceObject.h"

namespace EmberParticles {

class CEmberFile;
class CEmberReader;
class IEmberShapeProvider;
class IEmberShapeSource;

struct CEmberParticleShapeFrame {
    std::unique_ptr<EmberGraphics::ITexture> texture;
    // The encoded picture of an embedded frame.
    std::vector<std::uint8_t> data;
    // Quad size.
    float width = 1.0f;
    float height = 1.0f;
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;
};

class CEmberParticleShape {
public:
    explicit CEmberParticleShape(CEmberFile* file) : m_file(file) {}
    ~CEmberParticleShape();
    CEmberParticleShape(const CEmberParticleShape&) = delete;
    CEmberParticleShape& operator=(const CEmberParticleShape&) = delete;

    // An external shape opens its source here; no provider, or none given, fails the load.
    void Read(CEmberReader& reader);
    // Makes frame index's texture unless it has one; throws CEmberGraphicsException.
    void CreateFrameTexture(std::int32_t index);
    void DestroyTextures();
    // Frees every frame: the shape keeps nothing to draw.
    void FreeFrames();
    // The frame shown age seconds after a start at frame start.
    std::int32_t FrameAt(float age, std::int32_t start) const;

    std::int32_t GetFrameCount() const { return static_cast<std::int32_t>(frames.size()); }

    std::int32_t id = -1;
    float framesPerSecond = 5.0f;
    bool pingPong = false;
    bool reverse = false;
    bool randomStart = false;
    // Cycles to play; 0 endless.
    std::int32_t loopCount = 0;
    std::vector<CEmberParticleShapeFrame> frames;
    Engine::CString name;

private:
    CEmberFile* m_file;
    IEmberShapeSource* m_source = nullptr;
    IEmberShapeProvider* m_provider = nullptr;
};

// Asked of every layer that has a shape, in the order of the file, children depth first.
class IEmberParticleShapeVisitor {
public:
    virtual void visit(CEmberParticleShape* shape) = 0;

protected:
    ~IEmberParticleShapeVisitor() = default;
};

class CEmberParticleShapeIsUsedVisitor : public IEmberParticleShapeVisitor {
public:
    explicit CEmberParticleShapeIsUsedVisitor(const CEmberParticleShape* shape) : m_shape(shape) {}
    void visit(CEmberParticleShape* shape) override {
        if (shape == m_shape) m_used = true;
    }
    bool IsUsed() const { return m_used; }

private:
    const CEmberParticleShape* m_shape;
    bool m_used = false;
};

}  // namespace EmberParticles
