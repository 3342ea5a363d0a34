/*
 * Draws one layer instance. Its child emitters are drawn first, each given a share of the limit by
 * particle count, and then the layer's own particles as quads. Each particle's colour, size,
 * position and orientation become four vertices in the library's scratch array. Batch copies the
 * pending quads into the shared vertex buffer at ring position d and draws them when the texture
 * frame changes, when the ring fills, or when the layer ends. The ring position is read from
 * library.verticesUsed and stored back there, so successive layers append one after another.
 */
#include "particles/render/CEmberParticleRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "particles/base/CEmberGraphicsException.h"
#include "particles/device/IDevice.h"
#include "particles/emitter/CEmberParticleEmitter.h"
#include "particles/file/CEmberParticleLayer.h"
#include "particles/file/CEmberParticleLibrary.h"
#include "particles/file/CEmberParticleShape.h"
#include "particles/math/CMatrix34.h"
#include "particles/math/CQuaternion.h"
#include "particles/math/CRandom.h"

namespace EmberParticles {

namespace {

using Layer = CEmberParticleLayer;

// A channel as a byte: values outside 0 to 1 (and NaN) are held at the ends rather than spilling
// into the neighbouring channel.
std::uint32_t Byte(float value) {
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 128.0, taken as 128.
    const float scaled = value * 255.0f + 0.5f;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<std::uint32_t>(scaled);
}

// Takes the frame's size and texture coordinates, or a 64 x 64 quad over the whole texture when
// there is no shape or the frame index is out of range. The flips then apply to whichever was
// chosen.
void SetImage(CEmberLayerInstance& instance, std::int32_t frameIndex) {
    const Layer& layer = *instance.layer;
    const CEmberParticleShape* shape = layer.shape;
    if (shape && frameIndex >= 0 && frameIndex < shape->GetFrameCount()) {
        const CEmberParticleShapeFrame& frame = shape->frames[static_cast<std::size_t>(frameIndex)];
        instance.frameWidth = frame.width;
        instance.frameHeight = frame.height;
        instance.u0 = frame.u0;
        instance.u1 = frame.u1;
        instance.v0 = frame.v0;
        instance.v1 = frame.v1;
    } else {
        instance.frameWidth = instance.frameHeight = 64.0f;
        instance.u0 = instance.v0 = 0.0f;
        instance.u1 = instance.v1 = 1.0f;
    }
    if (layer.flipU) std::swap(instance.u0, instance.u1);
    // flipV and a 3D emitter cancel each other: V is swapped when exactly one of them holds.
    if (layer.flipV != (instance.emitter->Is3D() != 0)) std::swap(instance.v0, instance.v1);
    instance.anchorX = layer.anchor[0];
    instance.anchorY = layer.anchor[1];
}

// Gives null for no shape or an out-of-range frame, the same cases in which SetImage falls back to
// its default frame.
EmberGraphics::ITexture* FrameTexture(const Layer& layer, std::int32_t frameIndex) {
    const CEmberParticleShape* shape = layer.shape;
    if (!shape || frameIndex < 0 || frameIndex >= shape->GetFrameCount()) return nullptr;
    return shape->frames[static_cast<std::size_t>(frameIndex)].texture.get();
}

// Pending quads sit in the library's scratch array from its start. d is the vertex index in the
// vertex buffer where they will be copied, four vertices per quad.
class Batch {
public:
    Batch(CEmberParticleLibrary& library, EmberGraphics::IDevice& device)
        : m_library(library), m_device(device), m_vertexSize(library.GetVertexSize()), d(library.verticesUsed) {}

    std::uint8_t* NextQuad() {
        // Each quad takes 4 vertex sizes. With a 28-byte vertex, quad 2 starts at byte 2 * 4 * 28
        // = 224.
        return m_library.GetScratch() + static_cast<std::size_t>(pending) * 4 * static_cast<std::size_t>(m_vertexSize);
    }

    void Flush() {
        if (pending <= 0) return;
        // Copies to byte d * vertex size. The last argument is 1 only when writing at the buffer's
        // start, which is where the ring starts over.
        const std::int32_t status = m_library.GetVertexBuffer()->Update(m_library.GetScratch(), d * m_vertexSize,
                                                                        pending * 4 * m_vertexSize, d == 0 ? 1 : 0);
        if (status < 0)
            throw EmberGraphics::CEmberGraphicsException(status, "Can't copy data to particles vertex buffer");
        // Draws pending quads from quad d / 4, then moves d past them so the next batch lands
        // after them.
        m_device.DrawQuads2(m_library.GetVertexBuffer(), d / 4, pending, 0);
        d += 4 * pending;
        pending = 0;
    }

    CEmberParticleLibrary& m_library;
    EmberGraphics::IDevice& m_device;
    std::int32_t m_vertexSize;
    std::int32_t d;
    std::int32_t pending = 0;
};

// Writes the position, then (for screen vertices only) a reciprocal W of 1, then colour, u and v.
// That makes 28 bytes with the W and 24 without. NextQuad strides by library.GetVertexSize(), so
// the two sizes have to agree.
void WriteVertex(std::uint8_t*& out, bool screen, const float p[3], std::uint32_t colour, float u, float v) {
    const float rhw = 1.0f;
    std::memcpy(out, p, 12);
    out += 12;
    if (screen) {
        std::memcpy(out, &rhw, 4);
        out += 4;
    }
    std::memcpy(out, &colour, 4);
    std::memcpy(out + 4, &u, 4);
    std::memcpy(out + 8, &v, 4);
    out += 12;
}

// Blends and tints the colour and places the centre between the particle and the emitter. Two edge
// vectors X and Y span the quad: the instance's orientation rows when oriented, or a flat rotation
// in x and y otherwise. The four corners are then written.
void WriteQuad(CEmberParticle& q, CEmberLayerInstance& instance, CEmberParticleEmitter& emitter,
               EmberGraphics::IDevice& device, bool screen, std::uint8_t* out) {
    const Layer& layer = *instance.layer;
    CEmberParticleEmitter& top = *emitter.GetTop();

    float colour[4];
    const float k = q.colourMix;
    for (int c = 0; c < 4; ++c) {
        // Mix 0 takes the particle's colour, 1 the emitter's, and values between blend linearly.
        // For example, k 0.25 with 0.8 and 0.4 gives 0.75 * 0.8 + 0.25 * 0.4 = 0.7.
        const float mixed = k == 0.0f   ? q.colour[c]
                            : k == 1.0f ? q.emitterColour[c]
                                        : (1.0f - k) * q.colour[c] + k * q.emitterColour[c];
        colour[c] = mixed * emitter.tint[c];
    }
    const std::uint32_t r = Byte(colour[0]), g = Byte(colour[1]), b = Byte(colour[2]);
    const std::uint32_t a = Byte(q.opacity * colour[3]);
    // Alpha always takes the top byte; the device decides whether red or blue takes the low byte.
    const std::uint32_t packed = device.IsColorRGBA() ? a << 24 | b << 16 | g << 8 | r : a << 24 | r << 16 | g << 8 | b;

    const float l = instance.frameWidth * q.width;
    const float m = instance.frameHeight * q.height;
    float c[3];
    const float t = layer.attachToEmitter;
    for (int i = 0; i < 3; ++i) {
        const float attached = emitter.position[i] + q.offset[i];
        // attachToEmitter 0 leaves the particle at its own position, and 1 puts it at the
        // emitter's position plus the particle's offset. Values between blend linearly, and both
        // ends are taken exactly rather than through the blend.
        c[i] = t == 0.0f ? q.position[i] : t == 1.0f ? attached : q.position[i] + t * (attached - q.position[i]);
    }
    const float s = emitter.GetScale();
    const float* o = top.offset;

    // Only a 3D emitter with orientation mode 1 or 2, or with layer angles, uses the instance's
    // orientation rows. Every other quad lies in the x, y plane.
    const bool oriented =
        emitter.Is3D() && (layer.orientationMode == 1 || layer.orientationMode == 2 || instance.hasLayerAngles);
    float X[3], Y[3];
    const float theta = q.angle;
    if (oriented) {
        const float* r0 = instance.orientation;
        const float* r1 = instance.orientation + 3;
        const float* r2 = instance.orientation + 6;
        // With angle zero the rows are used as they are. Otherwise they are turned by the angle
        // about the third row.
        if (theta == 0.0f) {
            std::copy(r0, r0 + 3, X);
            std::copy(r1, r1 + 3, Y);
        } else {
            CMatrix34 rotation;
            rotation.SetRotation(CQuaternion::FromAngleAxis(theta, r2[0], r2[1], r2[2]));
            for (int i = 0; i < 3; ++i) {
                // Element i comes from column i of the matrix dotted with the row, which
                // multiplies the row by the matrix's transpose.
                X[i] = rotation.m[i] * r0[0] + rotation.m[4 + i] * r0[1] + rotation.m[8 + i] * r0[2];
                Y[i] = rotation.m[i] * r1[0] + rotation.m[4 + i] * r1[1] + rotation.m[8 + i] * r1[2];
            }
        }
        for (int i = 0; i < 3; ++i) {
            X[i] *= l;
            Y[i] *= m;
        }
    } else {
        X[0] = l * std::cos(theta);
        X[1] = l * std::sin(theta);
        X[2] = 0.0f;
        Y[0] = -m * std::sin(theta);
        Y[1] = m * std::cos(theta);
        Y[2] = 0.0f;
    }
    float centre[3];
    // Anchor (0, 0) centres the quad on c. Anchor (1, 0) moves the centre back by a whole X, so c
    // lies on the quad's +X edge.
    for (int i = 0; i < 3; ++i) centre[i] = c[i] - instance.anchorX * X[i] - instance.anchorY * Y[i];

    // The corners run (-X,-Y), (+X,-Y), (+X,+Y), (-X,+Y), paired with u and v in the same order. A
    // flip in SetImage therefore mirrors the texture without moving the corners.
    static constexpr float kSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const float us[4] = {instance.u0, instance.u1, instance.u1, instance.u0};
    const float vs[4] = {instance.v0, instance.v0, instance.v1, instance.v1};
    const float* T = top.transform;
    for (int corner = 0; corner < 4; ++corner) {
        float p[3];
        // Each corner is scaled by the emitter's scale and shifted by the top emitter's offset.
        // The top's transform is applied afterwards, only to unoriented quads.
        for (int i = 0; i < 3; ++i) p[i] = (centre[i] + kSigns[corner][0] * X[i] + kSigns[corner][1] * Y[i]) * s + o[i];
        if (!oriented && !top.transformIsIdentity) {
            const float moved[3] = {T[0] * p[0] + T[1] * p[1] + T[2] * p[2] + T[3],
                                    T[4] * p[0] + T[5] * p[1] + T[6] * p[2] + T[7],
                                    T[8] * p[0] + T[9] * p[1] + T[10] * p[2] + T[11]};
            std::copy(moved, moved + 3, p);
        }
        WriteVertex(out, screen, p, packed, us[corner], vs[corner]);
    }

    if (oriented && q.mesh) {
        CMatrix34 matrix;
        matrix.SetRotation(CQuaternion::FromAngleAxis(q.meshAngle, q.meshAxis[0], q.meshAxis[1], q.meshAxis[2]));
        const float factors[4] = {q.meshScale * q.mesh->scale[0], q.meshScale * q.mesh->scale[1],
                                  q.meshScale * q.mesh->scale[2], 1.0f};
        matrix.ScaleColumns(factors);
        matrix.AddTranslation(centre[0], centre[1], centre[2]);
        device.SetMeshTransform(matrix.m);
        CMatrix34 zero;
        zero.Clear();
        device.SetMeshTransform(zero.m);
    }
}

}  // namespace

std::int32_t CEmberParticleRenderer::RenderLayer(CEmberLayerInstance& instance, std::int32_t limit,
                                                 std::int32_t random) {
    // An instance with no particles, or a limit of 0, draws nothing.
    if (!instance.newest || limit == 0) return 0;
    CEmberParticleEmitter& emitter = *instance.emitter;
    CEmberParticleLibrary& library = *emitter.prototype->library;
    EmberGraphics::IDevice* device = library.GetDevice();
    if (!device || !library.GetVertexBuffer()) return 0;
    const Layer& layer = *instance.layer;
    const std::int64_t c0 = instance.count;

    std::int32_t drawn = 0;
    if (layer.HasChildren()) {
        std::int64_t c = c0;
        // c counts this instance's particles plus, for a positive limit, every child emitter's
        // particles, so the limit is shared out in proportion.
        if (limit > 0)
            for (CEmberParticle* q = instance.newest; q; q = q->next)
                for (CEmberParticleChild& child : q->children)
                    if (child.emitter) c += child.emitter->GetNumParticles();
        for (CEmberParticle* q = instance.newest; q; q = q->next)
            for (CEmberParticleChild& child : q->children) {
                if (!child.emitter) continue;
                if (limit < 0) {
                    drawn += child.emitter->Render(-1, random);
                } else {
                    // For example, limit 100 with 150 own particles and 50 in one child gives that
                    // child 100 * 50 / 200 = 25. A share that rounds to 0 draws nothing rather
                    // than everything.
                    const std::int64_t k = c > 0 ? std::int64_t{limit} * child.emitter->GetNumParticles() / c : 0;
                    if (k != 0) drawn += child.emitter->Render(static_cast<std::int32_t>(k), random);
                }
            }
    }

    device->SetRenderState(0, 1);
    device->SetBlendFactors(layer.sourceAlpha ? 4 : 1, layer.additive ? 1 : 5);

    Batch batch(library, *device);
    // ring counts quads in the vertex buffer from where the previous layer stopped.
    std::int32_t ring = batch.d / 4;
    CEmberLayerInstance* current = nullptr;
    std::int32_t currentFrame = -1;
    const bool screen = !(library.GetFlags() & EMBER_LIB_3D);

    // Additive layers ignore drawNewestFirst. Walking from older to newer follows the previous
    // links.
    const bool olderToNewer = layer.additive || !layer.drawNewestFirst;
    CEmberParticle* start = nullptr;
    if (!olderToNewer) {
        start = instance.newest;
    } else if (limit < 0 || random) {
        start = instance.oldest;
    } else {
        // For an ordered positive limit, the start moves limit steps from the newest towards the
        // oldest, or becomes the oldest once the limit reaches the count. The walk then heads back
        // towards the newest.
        start = instance.newest;
        for (std::int64_t place = 0; place < std::min<std::int64_t>(limit, c0) && start->next; ++place)
            start = start->next;
        if (limit >= c0) start = instance.oldest;
    }

    std::int64_t considered = 0;
    for (CEmberParticle* q = start; q; q = olderToNewer ? q->previous : q->next) {
        if (limit > 0) {
            // Each particle is kept with probability limit / c0, using the process-wide generator,
            // so the number drawn only averages the limit. With limit 20 and 80 particles, about
            // one in four is kept.
            if (random && limit < c0) {
                if (static_cast<std::int64_t>(CRandom::Instance().NextU32() % static_cast<std::uint64_t>(c0)) >= limit)
                    continue;
            } else if (!random && considered >= limit) {
                continue;
            }
            ++considered;
        }
        // This test comes after the limit is counted, so faint, dead or zero-sized particles still
        // use up places.
        if (q->opacity <= 0.01f || !q->alive || q->width == 0.0f || q->height == 0.0f) continue;
        // Particles can have another instance as owner, so the frame data is reloaded whenever the
        // owner changes.
        if (q->owner != current) {
            current = q->owner;
            SetImage(*current, q->frame);
        }
        // A new frame needs its own texture, so the quads already pending are drawn first with the
        // old one.
        if (q->frame != currentFrame) {
            batch.Flush();
            device->SetTexture(0, FrameTexture(*current->layer, q->frame));
            SetImage(*current, q->frame);
            currentFrame = q->frame;
        }
        WriteQuad(*q, *current, *current->emitter, *device, screen, batch.NextQuad());
        ++batch.pending;
        ++ring;
        // When the buffer is full, the pending quads are drawn and d returns to 0. The next Flush
        // then passes its restart flag.
        if (ring == CEmberParticleLibrary::kCapacity) {
            batch.Flush();
            ring = 0;
            batch.d = 0;
        }
        ++drawn;
    }
    batch.Flush();
    // Stored so that the next layer's Batch continues from this point.
    library.verticesUsed = batch.d;
    return drawn;
}

}  // namespace EmberParticles
