/*
 * Runs one emitter's simulation. Move evaluates the prototype curves at the scaled time, then
 * emits new particles and ages existing ones for each layer instance. MoveParticles then advances
 * positions, through the colliders when any are set. Each particle may own child emitters, timed
 * from their spawn, and every step recurses into them at the particle's position. MoveLayer reads
 * the speed, spin and other current values that AgeParticles sets, so Move runs before
 * MoveParticles in a step. All random values come from the one shared CRandom, so the order of
 * draws shapes every result.
 */
#include "particles/emitter/CEmberParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "particles/file/CEmberParticleLayer.h"
#include "particles/file/CEmberParticleShape.h"
#include "particles/math/CNoise.h"
#include "particles/math/CRandom.h"
#include "particles/render/CEmberParticleRenderer.h"

namespace EmberParticles {

namespace {

using Layer = CEmberParticleLayer;
using Prototype = CEmberParticleEmitterPrototype;

// A collider that keeps reporting hits at time 0 must not hold a particle forever.
constexpr int kMaxHitsPerStep = 64;

// Every random draw in this file comes from this one shared generator.
CRandom& Random() { return CRandom::Instance(); }

// a varied by up to v: variations up to 1 spread a by +-v * a, larger ones from 0 to 2 * v * a. No
// random number is drawn for a variation of 0.
float Vary(float a, float v) {
    if (v == 0.0f) return a;
    const double c = Random().NextSigned();
    // With a = 10, v = 2 and c = 0.5 this gives 10 * (2 * 0.5 + 2) = 30; c = -1 reaches 0 but
    // never below.
    if (v > 1.0f) return static_cast<float>(a * (v * c + v));
    // With a = 10, v = 0.5 and c = 0.5 this gives 10 * 1.25 = 12.5.
    return static_cast<float>(a * (1.0 + v * c));
}

void Multiply3(const float a[9], const float b[9], float out[9]) {
    // The product is built in a temporary first, so out may be the same array as a or b.
    float product[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            product[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
    std::copy(product, product + 9, out);
}

}  // namespace

// The layer's values at the emitter's time, multiplied by the prototype's factors.
struct CEmberParticleEmitter::LayerValues {
    // The emitter's time scaled by kTimeScale: the axis the layer curves are read on and the value
    // stored as birthTime.
    float T;
    // Base values from the layer curves, multiplied by the prototype factors; polarA and polarB
    // bound the 3D polar angle.
    float life, opacity, reserved, spin, meshSpin, velocity, size, height, motion, weight, orbit, attraction, wind;
    float polarA, polarB;
    // Variation amounts handed to Vary; they are not multiplied by any factor.
    float lifeVar, sizeVar, heightVar, velocityVar, motionVar, weightVar, spinVar, meshSpinVar, reservedVar, windVar,
        orbitVar, attractionVar, opacityVar;
};

CEmberParticleEmitter::CEmberParticleEmitter(CEmberParticleEmitterPrototype* prototype, CEmberParticleEmitter* parent)
    : prototype(prototype), parent(parent) {
    // Colour and wind start from the prototype and can be changed later through the setters.
    std::copy(prototype->colour, prototype->colour + 4, colour);
    std::copy(prototype->wind, prototype->wind + 3, wind);
    colliders.reserve(4);
    // Particles store the address of their instance as owner, so layers keeps this size for the
    // emitter's whole life.
    layers.resize(prototype->layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        layers[i].layer = prototype->layers[i].get();
        layers[i].emitter = this;
    }
    // Built now so directionMatrix is valid before the first Move.
    BuildDirectionMatrix();
}

CEmberParticleEmitter::~CEmberParticleEmitter() {
    // Releasing a particle destroys its children, so this frees whole subtrees of emitters.
    for (CEmberLayerInstance& instance : layers) instance.ReleaseAll();
}

CEmberParticleEmitter* CEmberParticleEmitter::GetTop() {
    // The root emitter's rotation and direction matrix orient layers in every descendant.
    CEmberParticleEmitter* top = this;
    while (top->parent) top = top->parent;
    return top;
}

void CEmberParticleEmitter::KillParticles() {
    for (CEmberLayerInstance& instance : layers) {
        // Clearing burstDone lets a burst layer fire again at the next Emit. Zeroing remainder
        // restarts the rate from nothing.
        instance.burstDone = false;
        instance.ReleaseAll();
        instance.remainder = 0.0f;
    }
}

std::int32_t CEmberParticleEmitter::Render(std::int32_t limit, std::int32_t random) {
    std::int32_t drawn = 0;
    // The sum is the particle count the renderer reports over all layers.
    for (CEmberLayerInstance& instance : layers) drawn += CEmberParticleRenderer::RenderLayer(instance, limit, random);
    return drawn;
}

std::int32_t CEmberParticleEmitter::Render() {
    // A tint alpha of exactly 0 skips drawing entirely.
    if (tint[3] == 0.0f) return 0;
    return Render(-1, 0);
}

void CEmberParticleEmitter::Update(float time, float dt) {
    // Keeps the current position and uses the stored emit flag.
    Move(time, dt, position[0], position[1], position[2], emit);
}

void CEmberParticleEmitter::BuildDirectionMatrix() {
    float v[3] = {directionVector[0], directionVector[1], directionVector[2]};
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A vector shorter than 0.0001 counts as +x, so acos never divides by zero.
    if (length < 0.0001f) {
        v[0] = 1.0f;
        v[1] = v[2] = 0.0f;
        length = 1.0f;
    }
    // phi is the angle from +z and psi the azimuth.
    const float phi = std::acos(v[2] / length);
    const float psi = -std::atan2(v[0], v[1]);
    const float sf = std::sin(phi), cf = std::cos(phi), ss = std::sin(psi), cs = std::cos(psi);
    // Example: (0, 0, 1) gives phi 0 and psi 0, so the rows are (1, 0, 0), (0, 0, 1) and (0, -1,
    // 0).
    const float m[9] = {cs, ss, 0.0f, ss * sf, -cs * sf, cf, ss * cf, -cs * cf, -sf};
    std::copy(m, m + 9, directionMatrix);
}

void CEmberParticleEmitter::Move(float time, float dt, float x, float y, float z, std::int32_t emitNow) {
    position[0] = x;
    position[1] = y;
    position[2] = z;
    BuildDirectionMatrix();
    const float T = time * kTimeScale;
    // Evaluating the prototype curves before any layer emits means every layer in this step sees
    // the same factors. Emit, EmissionPoint and CreateParticle read them from values.
    for (int c = 0; c < Prototype::kCurveCount; ++c) values[c] = prototype->curves[c].Evaluate(T);
    for (CEmberLayerInstance& instance : layers) {
        // Emission comes before ageing, so a particle born here is aged in the same step with age
        // 0.
        Emit(instance, time, dt, emitNow);
        AgeParticles(instance, time, dt);
    }
}

void CEmberParticleEmitter::BuildOrientation(CEmberLayerInstance& instance) {
    const Layer& layer = *instance.layer;
    const float ax = layer.angles[0], ay = layer.angles[1], az = layer.angles[2];
    const float rx[9] = {1, 0, 0, 0, std::cos(ax), -std::sin(ax), 0, std::sin(ax), std::cos(ax)};
    const float ry[9] = {std::cos(ay), 0, std::sin(ay), 0, 1, 0, -std::sin(ay), 0, std::cos(ay)};
    const float rz[9] = {std::cos(az), -std::sin(az), 0, std::sin(az), std::cos(az), 0, 0, 0, 1};
    float zy[9];
    // The layer rotation is composed as Rz * Ry * Rx from the layer's three angles.
    Multiply3(rz, ry, zy);
    Multiply3(zy, rx, instance.layerRotation);
    instance.hasLayerAngles = ax != 0.0f || ay != 0.0f || az != 0.0f;

    CEmberParticleEmitter* top = GetTop();
    const int mode = layer.orientationMode;
    // Mode 1 follows the root emitter's rotation and mode 2 its direction matrix; any other mode
    // keeps only the layer's own rotation.
    const float* frame = mode == 1 ? top->rotation : mode == 2 ? top->directionMatrix : nullptr;
    // When both apply, the layer rotation is the left factor; with all angles zero, the frame is
    // copied as is.
    if (frame && instance.hasLayerAngles)
        Multiply3(instance.layerRotation, frame, instance.orientation);
    else if (frame)
        std::copy(frame, frame + 9, instance.orientation);
    else
        std::copy(instance.layerRotation, instance.layerRotation + 9, instance.orientation);
}

void CEmberParticleEmitter::Emit(CEmberLayerInstance& instance, float time, float dt, std::int32_t emitNow) {
    const Layer& layer = *instance.layer;
    // In 3D the orientation is rebuilt before the burst check, so it stays current after a burst
    // has fired.
    if (Is3D()) BuildOrientation(instance);
    if (layer.burst && instance.burstDone) return;

    const CEmberCurve* curves = layer.curves;
    LayerValues v{};
    v.T = time * kTimeScale;
    const float T = v.T;
    v.life = curves[Layer::Life].Evaluate(T);
    const float number = curves[Layer::Number].Evaluate(T);
    v.opacity = curves[Layer::Opacity].Evaluate(T);
    v.reserved = curves[Layer::Reserved].Evaluate(T);
    v.spin = curves[Layer::Spin].Evaluate(T);
    v.meshSpin = curves[Layer::MeshSpin].Evaluate(T);
    v.velocity = curves[Layer::Velocity].Evaluate(T);
    v.size = curves[Layer::Size].Evaluate(T);
    v.motion = curves[Layer::MotionRand].Evaluate(T);
    v.weight = curves[Layer::Weight].Evaluate(T);
    v.orbit = curves[Layer::Orbit].Evaluate(T);
    v.attraction = curves[Layer::Attraction].Evaluate(T);
    v.wind = curves[Layer::Wind].Evaluate(T);
    v.polarA = curves[Layer::PolarAngleA].Evaluate(T);
    v.polarB = curves[Layer::PolarAngleB].Evaluate(T);
    v.lifeVar = curves[Layer::LifeVar].Evaluate(T);
    v.sizeVar = curves[Layer::SizeVar].Evaluate(T);
    const float numberVar = curves[Layer::NumberVar].Evaluate(T);
    v.velocityVar = curves[Layer::VelocityVar].Evaluate(T);
    v.motionVar = curves[Layer::MotionRandVar].Evaluate(T);
    v.weightVar = curves[Layer::WeightVar].Evaluate(T);
    v.spinVar = curves[Layer::SpinVar].Evaluate(T);
    v.meshSpinVar = curves[Layer::MeshSpinVar].Evaluate(T);
    v.reservedVar = curves[Layer::ReservedVar].Evaluate(T);
    v.windVar = curves[Layer::WindVar].Evaluate(T);
    // Orbit and attraction have no variation curve of their own: each is varied by its base value.
    v.orbitVar = v.orbit;
    v.attractionVar = v.attraction;
    v.opacityVar = curves[Layer::OpacityVar].Evaluate(T);
    // With sameHeight, height takes the size curves, so base height equals base size.
    if (layer.sameHeight) {
        v.height = v.size;
        v.heightVar = v.sizeVar;
    } else {
        v.height = curves[Layer::Height].Evaluate(T);
        v.heightVar = curves[Layer::HeightVar].Evaluate(T);
    }

    // Each sign flip draws a bit only when its flag is set and the value is non-zero. Enabling it
    // therefore shifts every later draw.
    if (layer.randomSpinSign && v.spin != 0.0f && (Random().NextU32() & 1)) v.spin = -v.spin;
    if (layer.randomOrbitSign && v.orbit != 0.0f && (Random().NextU32() & 1)) v.orbit = -v.orbit;

    // Height is scaled by SizeFactor, like size.
    v.life *= values[Prototype::LifeFactor];
    v.spin *= values[Prototype::SpinFactor];
    v.meshSpin *= values[Prototype::MeshSpinFactor];
    v.size *= values[Prototype::SizeFactor];
    v.height *= values[Prototype::SizeFactor];
    v.velocity *= values[Prototype::VelocityFactor];
    v.motion *= values[Prototype::MotionRandFactor];
    v.opacity *= values[Prototype::OpacityFactor];
    v.weight *= values[Prototype::WeightFactor];
    v.reserved *= values[Prototype::ReservedFactor];
    v.wind *= values[Prototype::WindFactor];
    v.orbit *= values[Prototype::OrbitFactor];
    v.attraction *= values[Prototype::AttractionFactor];

    // Counts from the file: a negative or non-finite one emits nothing, and no instance grows past
    // its limit.
    std::int64_t n = 0;
    // A burst emits burstCount once until KillParticles clears burstDone. The flag is set here
    // even when emitNow is 0, so a skipped burst is spent.
    if (layer.burst) {
        n = std::max<std::int64_t>(layer.burstCount, 0);
        instance.burstDone = true;
    } else {
        const float rate = Vary(values[Prototype::NumberFactor] * number, numberVar);
        // The rate is particles per unit of dt, and the fraction carries over. Example: rate 30,
        // dt 0.05 and remainder 0.7 give a = 2.2, so 2 particles now and 0.2 kept.
        const float a = dt * rate + instance.remainder;
        // A NaN or infinite total emits nothing and drops the remainder, so later steps start
        // clean.
        if (std::isfinite(a)) {
            const float whole = std::trunc(a);
            instance.remainder = a - whole;
            // Totals at or above the limit are clamped before the cast, keeping the
            // float-to-integer conversion in range.
            if (whole > 0.0f)
                n = whole >= float(CEmberLayerInstance::kMaxParticles) ? CEmberLayerInstance::kMaxParticles
                                                                       : static_cast<std::int64_t>(whole);
        } else {
            instance.remainder = 0.0f;
        }
    }
    // The remainder is already updated here, so steps without emission do not store up particles
    // for later.
    if (!emitNow || (v.life == 0.0f && v.lifeVar == 0.0f)) return;

    const Prototype& p = *prototype;
    const std::int32_t shape = p.emissionShape;
    std::int64_t points = 1;
    // Uniform shapes place one particle per grid point: countA for shapes 1 and 2, and countA *
    // countB for 3 and 4. Shapes 1 to 3 double this when emitting both inward and outward.
    // Example: shape 3 with countA 8, countB 2 and both directions gives 32 points per count.
    if (shape != 0 && p.uniform) {
        if (shape == 1 || shape == 2)
            points = p.countA;
        else if (shape == 3 || shape == 4)
            points = std::int64_t{p.countA} * p.countB;
        if (shape >= 1 && shape <= 3 && p.inward && p.outward) points *= 2;
    }
    // A zero or negative product emits nothing.
    if (points <= 0) return;
    for (std::int64_t i = 0; i < n; ++i)
        for (std::int64_t k = 0; k < points; ++k) {
            // Checking inside both loops stops at kMaxParticles before n times points is ever
            // reached.
            if (instance.count >= CEmberLayerInstance::kMaxParticles) return;
            CreateParticle(instance, v, time, k);
        }
}

// Sets the start position, quad angle and unit direction for grid point k. Shape 4 is a rectangle,
// 1 a line, 2 an ellipse edge and 3 a filled ellipse, each rotated by ShapeAngle about the
// emitter; any other shape is the emitter point.
void CEmberParticleEmitter::EmissionPoint(const CEmberLayerInstance& instance, const LayerValues& v, std::int64_t k,
                                          CEmberParticle& particle) {
    const Prototype& p = *prototype;
    const Layer& layer = *instance.layer;
    const std::int32_t S = p.emissionShape;
    const std::int64_t A = p.countA;
    const std::int64_t B = p.countB;
    const float alpha = values[Prototype::ShapeAngle];
    const float w = values[Prototype::ShapeWidth];
    const float h = values[Prototype::ShapeHeight];
    const float* P = position;

    // beta, the direction angle in the plane, starts at Direction varied by a random share of half
    // the Spread. The shapes below add their own angle to it.
    float beta =
        static_cast<float>(Random().NextSigned() * values[Prototype::Spread] * 0.5 + values[Prototype::Direction]);
    bool reversed = false;
    if (S >= 1 && S <= 3) {
        if (p.inward && p.outward) {
            if (p.uniform) {
                // Uniform grids alternate here: odd k is reversed and k / 2 is the grid point, so
                // k 0 to 5 map to points 0, 0, 1, 1, 2, 2.
                reversed = k % 2 != 0;
                k /= 2;
            } else {
                reversed = Random().NextU32() & 1;
            }
        } else {
            // With only one direction set, reversal follows the inward flag.
            reversed = p.inward;
        }
    }

    const float ca = std::cos(alpha), sa = std::sin(alpha);
    // place rotates a shape-local point by alpha and adds the emitter position; z stays at the
    // emitter's.
    auto place = [&](float px, float qy) {
        particle.position[0] = px * ca - qy * sa + P[0];
        particle.position[1] = px * sa + qy * ca + P[1];
        particle.position[2] = P[2];
    };
    if (S == 4) {
        float u, t;
        if (p.uniform) {
            // Uniform points run along rows of A from 0 to 1, and an axis with fewer than 2 points
            // sits in the middle. Example: A 3, B 2, k 4 gives u 0.5 and t 1, so the point (0, 0.5
            // h) before rotation.
            u = A < 2 ? 0.0f : static_cast<float>(k % A) / static_cast<float>(A - 1);
            t = B < 2 ? 0.0f : static_cast<float>(k / A) / static_cast<float>(B - 1);
        } else {
            u = static_cast<float>(Random().NextUnit());
            t = static_cast<float>(Random().NextUnit());
        }
        place((u - 0.5f) * w, (t - 0.5f) * h);
        beta += alpha + 1.57075f;
    } else if (S == 1) {
        float t;
        if (p.uniform)
            t = A > 1 ? static_cast<float>(k) / static_cast<float>(A - 1) : 0.0f;
        else
            t = static_cast<float>(Random().NextUnit());
        // The line runs along the shape angle, centred on the emitter, and t from 0 to 1 spans its
        // width.
        particle.position[0] = (t - 0.5f) * ca * w + P[0];
        particle.position[1] = (t - 0.5f) * sa * w + P[1];
        particle.position[2] = P[2];
        beta += alpha + 1.57075f;
    } else if (S == 2 || S == 3) {
        // Uniform ellipse points are k / A of a turn. For shape 3, k / A also picks ring k / A + 1
        // of B, so the outer ring has full radius. Example with A 4, B 2: k 1 lies a quarter turn
        // round at half radius, and k 5 at the same angle on the outer ring.
        const float t =
            p.uniform ? static_cast<float>(k) / static_cast<float>(A) : static_cast<float>(Random().NextUnit());
        const float gamma = t * 6.283f;
        float rw = w * 0.5f, rh = h * 0.5f;
        if (S == 3) {
            const float r = p.uniform ? static_cast<float>(k / A + 1) / static_cast<float>(B)
                                      : static_cast<float>(std::sqrt(Random().NextUnit()));
            rw *= r;
            rh *= r;
        }
        place(rw * std::cos(gamma), rh * std::sin(gamma));
        // The direction also turns with the point's angle, so on a circle with Direction and
        // Spread 0 particles head straight away from the centre.
        beta += gamma + alpha;
    } else {
        std::copy(P, P + 3, particle.position);
    }

    const float offsetAngle = layer.rotationOffset * 0.0174533f;
    // rotationMode 0 aligns the quad with the emission direction plus the layer offset. Mode 2
    // uses the offset alone, and any other mode a random angle.
    if (layer.rotationMode == 0)
        particle.angle = beta + offsetAngle;
    else if (layer.rotationMode == 2)
        particle.angle = offsetAngle;
    else
        particle.angle = static_cast<float>(Random().NextAngle());

    if (Is3D()) {
        // The polar angle is drawn between the two curve values, whichever of them is larger.
        const float a = std::min(v.polarA, v.polarB);
        const float b = std::max(v.polarA, v.polarB);
        const float theta = 3.1415f - (a + static_cast<float>(Random().NextUnit()) * (b - a));
        particle.direction[0] = std::cos(beta) * std::sin(theta);
        particle.direction[1] = std::sin(beta) * std::sin(theta);
        particle.direction[2] = -std::cos(theta);
    } else {
        particle.direction[0] = std::cos(beta);
        particle.direction[1] = std::sin(beta);
        particle.direction[2] = 0.0f;
    }
    if (reversed)
        for (float& d : particle.direction) d = -d;
}

void CEmberParticleEmitter::CreateParticle(CEmberLayerInstance& instance, const LayerValues& v, float time,
                                           std::int64_t point) {
    const Layer& layer = *instance.layer;
    CEmberParticle* particle = CEmberParticle::Create(&instance);
    // The particle is linked before it is filled in, so count already includes it.
    instance.PushNewest(particle);
    CEmberParticle& q = *particle;

    EmissionPoint(instance, v, point, q);
    // birthPoint is the emitter position, not the shape point, so orbit and attraction in
    // MoveLayer act around the emitter.
    std::copy(position, position + 3, q.birthPoint);
    // The host's callback may edit position, direction, angle and birth point through a 10-float
    // record in that order. Its edits are copied back before offset is taken.
    if (emitCallback) {
        float record[10] = {q.position[0],  q.position[1], q.position[2],   q.direction[0],  q.direction[1],
                            q.direction[2], q.angle,       q.birthPoint[0], q.birthPoint[1], q.birthPoint[2]};
        emitCallback(record, emitUser);
        std::copy(record, record + 3, q.position);
        std::copy(record + 3, record + 6, q.direction);
        q.angle = record[6];
        std::copy(record + 7, record + 10, q.birthPoint);
    }

    for (int i = 0; i < 3; ++i) q.offset[i] = q.position[i] - position[i];
    q.particleScale = values[Prototype::ParticleScale];
    // A random 15-bit phase sets where each particle starts on the noise curve in MoveLayer.
    q.noisePhase = static_cast<float>(Random().NextU32() & 0x7FFF) * 0.1432f;
    std::copy(colour, colour + 4, q.emitterColour);
    q.colourMix = values[Prototype::ColourMix];

    // Each Vary below makes at most one draw, in a fixed order. Reordering them changes which
    // value each field receives.
    q.life = Vary(v.life, v.lifeVar);
    q.birthTime = v.T;
    q.baseSpin = Vary(v.spin, v.spinVar);
    // Opacity only varies downward. Example: opacity 0.8, variation 0.5 and a draw of 0.4 give (1
    // - 0.2) * 0.8 = 0.64.
    q.baseOpacity =
        v.opacityVar != 0.0f ? static_cast<float>((1.0 - Random().NextUnit() * v.opacityVar) * v.opacity) : v.opacity;
    q.baseMeshSpin = Vary(v.meshSpin, v.meshSpinVar);
    q.baseSize = Vary(v.size, v.sizeVar);
    // With sameHeight no draw is made for height, which then equals the drawn size.
    q.baseHeight = layer.sameHeight ? q.baseSize : Vary(v.height, v.heightVar);
    q.baseVelocity = Vary(v.velocity, v.velocityVar);
    q.baseMotion = Vary(v.motion, v.motionVar);
    q.baseWeight = Vary(v.weight, v.weightVar);
    q.baseWind = Vary(v.wind, v.windVar);
    q.baseOrbit = Vary(v.orbit, v.orbitVar);
    q.baseAttraction = Vary(v.attraction, v.attractionVar);
    q.baseReserved = Vary(v.reserved, v.reservedVar);

    // The mesh, by weight.
    const CEmberMeshList& list = layer.meshList;
    // A single entry is taken as is. With weights, the draw walks the entries subtracting each
    // weight, and falls through to the last entry. Example with weights 3, 1, 6: r 3 picks the
    // second entry and r 5 the last. When totalWeight is 0 the pick is uniform.
    if (!list.entries.empty()) {
        const CEmberMeshList::Entry* entry = &list.entries.back();
        if (list.entries.size() == 1) {
            entry = &list.entries[0];
        } else if (list.totalWeight != 0) {
            std::uint64_t r = Random().NextU32() % list.totalWeight;
            for (std::size_t i = 0; i + 1 < list.entries.size(); ++i) {
                if (list.entries[i].weight > r) {
                    entry = &list.entries[i];
                    break;
                }
                r -= list.entries[i].weight;
            }
        } else {
            entry = &list.entries[Random().NextU32() % list.entries.size()];
        }
        q.mesh = entry->mesh;
        q.meshScale = entry->scale;
        if (entry->randomOrientation) {
            double x, y, z;
            // The axis is redrawn while its squared length is under 0.1, so normalising never
            // divides by a tiny length.
            do {
                x = Random().NextSigned();
                y = Random().NextSigned();
                z = Random().NextSigned();
            } while (x * x + y * y + z * z < 0.1);
            const double length = std::sqrt(x * x + y * y + z * z);
            q.meshAxis[0] = static_cast<float>(x / length);
            q.meshAxis[1] = static_cast<float>(y / length);
            q.meshAxis[2] = static_cast<float>(z / length);
            q.meshAngle = static_cast<float>(Random().NextAngle());
        }
    }

    const CEmberParticleShape* shape = layer.shape;
    // A random start frame is drawn only when the shape has frames; otherwise startFrame stays 0.
    if (shape && shape->randomStart && shape->GetFrameCount() > 0)
        q.startFrame =
            static_cast<std::int32_t>(Random().NextU32() % static_cast<std::uint32_t>(shape->GetFrameCount()));

    // Moment 0 spawns children at birth; AgeParticles spawns moment 1 at death.
    SpawnChildren(q, layer, 0, time);
}

void CEmberParticleEmitter::SpawnChildren(CEmberParticle& particle, const CEmberParticleLayer& layer,
                                          std::int32_t moment, float time) {
    // Each child emitter gets this emitter as parent and the spawn time on this emitter's time
    // axis.
    for (const auto& child : layer.children) {
        if (child->spawnMoment != moment) continue;
        // An emitter that could not be made is kept as none and skipped.
        particle.children.push_back({time, std::unique_ptr<CEmberParticleEmitter>(
                                               new (std::nothrow) CEmberParticleEmitter(child.get(), this))});
    }
}

void CEmberParticleEmitter::AgeParticles(CEmberLayerInstance& instance, float time, float dt) {
    const Layer& layer = *instance.layer;
    const CEmberCurve* curves = layer.curves;
    const bool is3D = Is3D();
    CEmberParticle* particle = instance.newest;
    while (particle) {
        // The next link is saved first because the particle may be released below.
        CEmberParticle* older = particle->next;
        CEmberParticle& q = *particle;
        const float age = time * kTimeScale - q.birthTime;
        float m = 0.0f;
        // With infinite life, m stays 0, so every over-life curve is read at its start.
        if (!layer.infiniteLife) {
            m = age / q.life;
            // Death takes two passes. The first step at m >= 1 spawns death children and clears
            // alive. Later steps unlink the particle only once no child is under 0.1 old and none
            // still has particles.
            if (m >= 1.0f) {
                if (q.alive) {
                    SpawnChildren(q, layer, 1, time);
                    q.alive = false;
                } else {
                    bool lingers = false;
                    for (const CEmberParticleChild& child : q.children)
                        if (child.emitter && (time - child.spawnTime < 0.1f || child.emitter->HasParticles()))
                            lingers = true;
                    if (!lingers) {
                        instance.Unlink(particle);
                        CEmberParticle::Release(particle);
                        particle = older;
                        continue;
                    }
                }
            }
        }

        // With pickAtBirth, one random gradient position is taken once; otherwise colour follows
        // age / life every step.
        if (!(layer.gradient.pickAtBirth && q.colourPicked)) {
            q.colourPicked = true;
            const float x = layer.gradient.pickAtBirth ? static_cast<float>(Random().NextUnit()) : age / q.life;
            layer.gradient.Evaluate(x, q.colour);
        }

        // Current values are the base values times their over-life curves at m.
        q.speed = q.baseVelocity * curves[Layer::VelocityOverLife].Evaluate(m);
        q.spin = q.baseSpin * curves[Layer::SpinOverLife].Evaluate(m);
        q.meshSpin = q.baseMeshSpin * curves[Layer::MeshSpinOverLife].Evaluate(m);
        const float sizeOverLife = curves[Layer::SizeOverLife].Evaluate(m);
        q.width = q.baseSize * sizeOverLife;
        q.height = q.baseHeight * (layer.sameHeight ? sizeOverLife : curves[Layer::HeightOverLife].Evaluate(m));
        q.motion = q.baseMotion * curves[Layer::MotionRandOverLife].Evaluate(m);
        q.wind = q.baseWind * curves[Layer::WindOverLife].Evaluate(m);
        q.opacity = q.baseOpacity * curves[Layer::OpacityOverLife].Evaluate(m);
        q.orbit = q.baseOrbit * curves[Layer::OrbitOverLife].Evaluate(m);
        q.attraction = q.baseAttraction * curves[Layer::AttractionOverLife].Evaluate(m);

        const CEmberParticleShape* shape = layer.shape;
        // Frames animate only for shapes with more than one frame, with age converted back to the
        // emitter's time units.
        q.frame = shape && shape->GetFrameCount() > 1 ? shape->FrameAt(age / kTimeScale, q.startFrame) : 0;

        // particleScale, fixed at birth, scales the size after the over-life curves.
        q.width *= q.particleScale;
        q.height *= q.particleScale;

        // Weight is added to the direction vector, which MoveLayer multiplies by speed. In 3D it
        // lowers z; in 2D it raises y.
        const float weight =
            static_cast<float>(q.baseWeight * curves[Layer::WeightOverLife].Evaluate(m) * 25.0f) * dt * kTimeScale;
        if (is3D)
            q.direction[2] -= weight;
        else
            q.direction[1] += weight;

        for (CEmberParticleChild& child : q.children)
            if (child.emitter)
                child.emitter->Move(time - child.spawnTime, dt, q.position[0], q.position[1], q.position[2], 1);
        particle = older;
    }
}

void CEmberParticleEmitter::MoveParticles(float time, float dt) {
    // Positions use the speed, spin, orbit and attraction set by AgeParticles, so this runs after
    // Move.
    for (CEmberLayerInstance& instance : layers) MoveLayer(instance, time, dt);
}

// Each round asks every collider except the last one hit for a hit within the remaining time. The
// earliest hit moves the particle and sets its velocity and direction, then the search repeats.
// Whatever time is left is travelled in a straight line.
void CEmberParticleEmitter::Collide(CEmberParticle& q, float time, float dt, std::int32_t index,
                                    const float velocity[3]) {
    float v[3];
    for (int i = 0; i < 3; ++i) v[i] = velocity[i] * q.particleScale;
    float remaining = dt;
    float t = time;
    IEmberParticleCollider* last = nullptr;
    for (int hits = 0; hits < kMaxHitsPerStep; ++hits) {
        IEmberParticleCollider* hit = nullptr;
        float hitTime = 0.0f;
        float hitPosition[3], hitVelocity[3], hitDirection[3];
        for (IEmberParticleCollider* collider : colliders) {
            // The collider just hit is skipped in the next round, so one surface cannot report the
            // same contact twice in a row.
            if (collider == last) continue;
            // Copies are passed, so a collider that reports no hit leaves the particle untouched.
            float p[3] = {q.position[0], q.position[1], q.position[2]};
            float vel[3] = {v[0], v[1], v[2]};
            float d[3] = {q.direction[0], q.direction[1], q.direction[2]};
            float when = remaining;
            if (!collider->Collide(t, p, vel, d, remaining, q.width, 0, index, &when, 0)) continue;
            // On equal hit times the earlier collider in the list wins.
            if (hit && !(when < hitTime)) continue;
            hit = collider;
            hitTime = when;
            std::copy(p, p + 3, hitPosition);
            std::copy(vel, vel + 3, hitVelocity);
            std::copy(d, d + 3, hitDirection);
        }
        if (!hit) break;
        std::copy(hitPosition, hitPosition + 3, q.position);
        std::copy(hitVelocity, hitVelocity + 3, v);
        std::copy(hitDirection, hitDirection + 3, q.direction);
        last = hit;
        t += hitTime;
        remaining -= hitTime;
        if (remaining <= 0.0f) break;
    }
    if (remaining > 0.0f)
        for (int i = 0; i < 3; ++i) q.position[i] += remaining * v[i];
}

void CEmberParticleEmitter::MoveLayer(CEmberLayerInstance& instance, float time, float dt) {
    const bool is3D = Is3D();
    const float T = time * kTimeScale;
    const float D = dt * kTimeScale;
    std::int32_t index = 0;
    // index counts particles from the newest and is handed to the colliders.
    for (CEmberParticle* particle = instance.newest; particle; particle = particle->next, ++index) {
        CEmberParticle& q = *particle;
        float n[3] = {};
        // The noise moved this step is the integral of noise over it, with each axis sampled at
        // its own offset; 2D leaves z at 0.
        if (q.motion != 0.0f) {
            const float a = q.motion * 0.01f;
            const float s = T * 0.05f + q.noisePhase;
            const float d = D * 0.05f;
            n[0] = CNoise::NoiseIntegral(s, s + d) * a;
            n[1] = CNoise::NoiseIntegral(s + 450.0f, s + 450.0f + d) * a;
            n[2] = is3D ? CNoise::NoiseIntegral(s + 940.0f, s + 940.0f + d) * a : 0.0f;
        }
        float v[3];
        for (int i = 0; i < 3; ++i) v[i] = q.direction[i] * q.speed + wind[i] * q.wind;
        if (colliders.empty()) {
            // The noise term adds to dt per axis, so the position moves by (noise + dt) * scale *
            // velocity.
            for (int i = 0; i < 3; ++i) q.position[i] += (n[i] + dt) * q.particleScale * v[i];
        } else {
            Collide(q, time, dt, index, v);
        }

        // Orbit and attraction act in the x-y plane around the birth point. Orbit rotates the
        // offset by orbit * dt radians, and attraction shrinks it by 1 - dt * attraction. Example:
        // offset (10, 0), attraction 2 and dt 0.1 give (8, 0).
        const float rx = q.position[0] - q.birthPoint[0];
        const float ry = q.position[1] - q.birthPoint[1];
        float r[2] = {rx, ry};
        if (q.orbit != 0.0f) {
            const float theta = q.orbit * dt;
            r[0] = rx * std::cos(theta) - ry * std::sin(theta);
            r[1] = rx * std::sin(theta) + ry * std::cos(theta);
            // Orbiting turns the quad as well, except in orientation mode 1.
            if (instance.layer->orientationMode != 1) q.angle += theta;
        }
        if (q.attraction != 0.0f) {
            r[0] *= 1.0f - dt * q.attraction;
            r[1] *= 1.0f - dt * q.attraction;
        }
        q.position[0] = q.birthPoint[0] + r[0];
        q.position[1] = q.birthPoint[1] + r[1];

        q.angle += q.spin * dt;
        q.meshAngle += q.meshSpin * dt;
        for (CEmberParticleChild& child : q.children)
            if (child.emitter) child.emitter->MoveParticles(time - child.spawnTime, dt);
    }
}

void CEmberParticleEmitter::SetRotation(const float m[12]) {
    // Takes the 3 x 3 part of a row-major 3 x 4 matrix, skipping the fourth column. The full
    // matrix is passed down to the children of every living particle.
    const float r[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
    std::copy(r, r + 9, rotation);
    for (CEmberLayerInstance& instance : layers)
        for (CEmberParticle* particle = instance.newest; particle; particle = particle->next)
            for (CEmberParticleChild& child : particle->children)
                if (child.emitter) child.emitter->SetRotation(m);
}

void CEmberParticleEmitter::SetTransform(const float m[12]) {
    std::copy(m, m + 12, transform);
    static constexpr float kIdentity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    // Only an exact match counts as identity, so any rounding leaves the flag false.
    transformIsIdentity = std::equal(m, m + 12, kIdentity);
}

void CEmberParticleEmitter::SetWind(float x, float y, float z) {
    wind[0] = x;
    wind[1] = y;
    wind[2] = z;
}

void CEmberParticleEmitter::GetWind(float* x, float* y, float* z) {
    *x = wind[0];
    *y = wind[1];
    *z = wind[2];
}

void CEmberParticleEmitter::SetColour(float r, float g, float b, float a) {
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    colour[3] = a;
}

void CEmberParticleEmitter::GetColour(float* r, float* g, float* b, float* a) {
    *r = colour[0];
    *g = colour[1];
    *b = colour[2];
    *a = colour[3];
}

void CEmberParticleEmitter::SetTint(float r, float g, float b, float a) {
    tint[0] = r;
    tint[1] = g;
    tint[2] = b;
    tint[3] = a;
}

void CEmberParticleEmitter::GetTint(float* r, float* g, float* b, float* a) {
    *r = tint[0];
    *g = tint[1];
    *b = tint[2];
    *a = tint[3];
}

void CEmberParticleEmitter::SetOffset(float x, float y, float z) {
    offset[0] = x;
    offset[1] = y;
    offset[2] = z;
}

void CEmberParticleEmitter::GetOffset(float* x, float* y, float* z) {
    *x = offset[0];
    *y = offset[1];
    *z = offset[2];
}

void CEmberParticleEmitter::SetEmitCallback(EmberEmitCallback callback, void* user) {
    emitCallback = callback;
    // user is handed back to the callback with each record.
    emitUser = user;
}

std::int32_t CEmberParticleEmitter::HasParticles() {
    // Only this emitter's own layers are checked; child emitters are not consulted.
    for (const CEmberLayerInstance& instance : layers)
        if (instance.count > 0) return 1;
    return 0;
}

std::int32_t CEmberParticleEmitter::GetNumParticles() {
    std::int64_t total = 0;
    for (CEmberLayerInstance& instance : layers) {
        total += instance.count;
        // Layers without child layers skip the per-particle walk.
        if (!instance.layer->HasChildren()) continue;
        for (CEmberParticle* particle = instance.newest; particle; particle = particle->next)
            for (CEmberParticleChild& child : particle->children)
                if (child.emitter) total += child.emitter->GetNumParticles();
    }
    // The recursive total is kept in 64 bits and clamped to the largest int32 value.
    return static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace EmberParticles
