/*
 * Reads a particle shape's animation settings and frames from an effect file, makes frame textures
 * on demand, and picks the frame to show for a particle's age. An embedded shape stores each
 * frame's encoded picture in the file and turns it into a texture through the library's MakeBitmap
 * and device. An external shape is opened from the host's shape provider, which then supplies the
 * frame count, textures and texture coordinates. From kFlagsVersion a flags word decides between
 * the two, and randomStart is read from kRandomStartVersion on. The destructor frees the frames
 * before closing any external source.
 */
#include "particles/file/CEmberParticleShape.h"

#include <algorithm>
#include <cmath>

#include "particles/base/CEmberException.h"
#include "particles/base/CEmberGraphicsException.h"
#include "particles/device/IDevice.h"
#include "particles/device/IEmberShapeProvider.h"
#include "particles/file/CEmberFile.h"
#include "particles/file/CEmberParticleLibrary.h"
#include "particles/file/CEmberReader.h"

namespace EmberParticles {

namespace {

constexpr std::int32_t kFlagsVersion = 0x28000;
constexpr std::int32_t kRandomStartVersion = 0x25000;
// Byte count, width and height.
constexpr std::uint32_t kMinFrameBytes = 12;

const char* NullWhenEmpty(const Engine::CString& text) { return text.IsEmpty() ? nullptr : text.GetString(); }

}  // namespace

CEmberParticleShape::~CEmberParticleShape() {
    FreeFrames();
    // The provider is stored only after a source opened, so it closes only what it opened.
    if (m_source && m_provider) m_provider->CloseShape(m_source);
}

void CEmberParticleShape::Read(CEmberReader& reader) {
    const std::int32_t version = reader.GetVersion();
    std::uint32_t frameCount = 0;
    // Older files have no flags and put the frame count first; each frame takes at least 12 bytes,
    // so a count that cannot fit in the rest of the file is refused before frames is resized.
    if (version < kFlagsVersion) frameCount = reader.Count(kMinFrameBytes);
    name = reader.String();
    id = reader.I32();
    const std::uint32_t shapeFlags = version >= kFlagsVersion ? reader.U32() : 0;
    if (shapeFlags & 1) {
        const Engine::CString resource = reader.String();
        IEmberShapeProvider* provider = m_file->GetLibrary()->GetShapeProvider();
        // Empty strings go to the provider as null.
        if (provider) m_source = provider->OpenShape(NullWhenEmpty(resource), NullWhenEmpty(name));
        if (!m_source) throw CEmberException("Unable to open external Ember shape '%s'", name.GetString());
        m_provider = provider;
        // A negative frame count from the source gives no frames.
        frames.resize(static_cast<std::size_t>(std::max(m_source->GetFrameCount(NullWhenEmpty(name)), 0)));
    } else {
        if (version >= kFlagsVersion) frameCount = reader.Count(kMinFrameBytes);
        frames.resize(frameCount);
        for (CEmberParticleShapeFrame& frame : frames) {
            // The picture's byte count comes first and is checked against the remaining file
            // before allocating.
            reader.Bytes(frame.data, reader.U32());
            frame.width = reader.F32();
            frame.height = reader.F32();
        }
    }
    loopCount = reader.I32();
    framesPerSecond = reader.F32();
    reverse = reader.U8() != 0;
    pingPong = reader.U8() != 0;
    if (version >= kRandomStartVersion) randomStart = reader.U8() != 0;
}

void CEmberParticleShape::CreateFrameTexture(std::int32_t index) {
    CEmberParticleShapeFrame& frame = frames[static_cast<std::size_t>(index)];
    // An existing texture is kept; DestroyTextures resets them so a later call makes them again.
    if (frame.texture) return;
    if (m_source) {
        std::int32_t w = 0;
        std::int32_t h = 0;
        frame.texture.reset(m_source->CreateFrameTexture(NullWhenEmpty(name), index, &w, &h, &frame.u0, &frame.v0,
                                                         &frame.u1, &frame.v1));
        // The longer side becomes 64 units.
        const auto fw = static_cast<float>(w);
        const auto fh = static_cast<float>(h);
        // Example: a 128 by 32 frame becomes 64 by 16, and a 32 by 128 frame becomes 16 by 64.
        if (h < w) {
            frame.width = 64.0f;
            frame.height = 64.0f * fh / fw;
        } else {
            frame.width = 64.0f * fw / fh;
            frame.height = 64.0f;
        }
        return;
    }
    CEmberParticleLibrary& library = *m_file->GetLibrary();
    EmberGraphics::IDevice* device = library.GetDevice();
    if (!device) throw EmberGraphics::CEmberGraphicsException(-1, "Can't create shape texture");
    CEmberParticleLibrary::CBitmapHolder bitmap;
    // bitmap lives only for this call, and the texture is created from it while it is alive.
    const std::int32_t made = library.MakeBitmap(frame.data, bitmap);
    if (made < 0) throw EmberGraphics::CEmberGraphicsException(made, "Can't create shape texture");
    EmberGraphics::ITexture* texture = nullptr;
    std::int32_t status = device->CreateTexture(&texture, bitmap.bitmap.get(), 0);
    // Only a successful texture is kept, so a failed call leaves the frame without one.
    frame.texture.reset(status < 0 ? nullptr : texture);
    if (status >= 0 && !texture) status = -1;
    if (status < 0) throw EmberGraphics::CEmberGraphicsException(status, "Can't create shape texture");
}

void CEmberParticleShape::DestroyTextures() {
    for (CEmberParticleShapeFrame& frame : frames) frame.texture.reset();
}

void CEmberParticleShape::FreeFrames() { frames.clear(); }

std::int32_t CEmberParticleShape::FrameAt(float age, std::int32_t start) const {
    const std::int32_t n = GetFrameCount();
    // A single frame, or none, gives frame 0.
    if (n <= 1) return 0;
    start = std::clamp(start, 0, n - 1);
    const float f = framesPerSecond;
    // A rate of zero holds the start frame.
    if (f == 0.0f) return start;
    // Ping-pong passes share their end frames, so one pass has n - 1 steps.
    const std::int32_t e = pingPong ? n - 1 : n;
    // The frame number comes from the file's rate: one that no integer holds stops at the last
    // representable step instead of overflowing.
    const double steps = std::trunc(static_cast<double>(f) * static_cast<double>(age));
    std::int64_t k = start;
    if (steps >= 1.0e15)
        k += static_cast<std::int64_t>(1.0e15);
    else if (steps > -1.0e15)
        k += static_cast<std::int64_t>(steps);
    else
        k -= static_cast<std::int64_t>(1.0e15);
    // Negative ages clamp to the first step.
    if (k < 0) k = 0;
    const std::int64_t cycles = k / e;
    const std::int64_t cycle = pingPong ? cycles / 2 : cycles;
    const bool forward = !pingPong || cycles % 2 == 0;
    std::int64_t r = k % e;
    // Past the last allowed cycle the frame is 0. Example with 4 frames at 5 per second, age 1 and
    // start 0: k is 5. Without ping-pong e is 4, giving one full cycle and frame 1, or 0 when
    // loopCount is 1. With ping-pong e is 3, so cycles is 1, the backward half, and r 2 becomes 4
    // - 2 - 1 = 1.
    if (loopCount != 0 && cycle >= loopCount) return 0;
    if (pingPong && !forward) r = n - r - 1;
    // Reverse mirrors the result after ping-pong, so frame 0 becomes n - 1.
    if (reverse) r = n - r - 1;
    return static_cast<std::int32_t>(r);
}

}  // namespace EmberParticles
