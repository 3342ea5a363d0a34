// Writes ".ember" effect files byte by byte from a description, for the particle tests, the scene
// binding's tests and fuzzing seeds. Every field the file holds can be set; curves not named take
// values that make a plain working emitter (factors and over-life curves 1, variations 0, a life of
// 50 ticks, 10 particles a second of size 1 and opacity 1).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace TestSupport {

struct EmberCurveSpec {
    std::vector<std::pair<float, float>> keys;  // time, value
    bool smooth = false;
};
// One key at time 0.
EmberCurveSpec FlatCurve(float value);

struct EmberGradientSpec {
    std::vector<std::array<float, 5>> keys;  // time, red, green, blue, alpha
    std::int32_t repeat = 1;
    bool pickAtBirth = false;
};

struct EmberMeshEntrySpec {
    std::uint32_t record = 0;
    std::uint32_t weight = 1;
    float scale = 1.0f;
    bool randomOrientation = false;
};

struct EmberPrototypeSpec;

struct EmberLayerSpec {
    bool hasShape = false;
    std::int32_t shapeId = 0;
    std::string name = "layer";
    bool additive = false;
    std::int32_t rotationMode = 2;
    float rotationOffset = 0.0f;
    bool flipU = false;
    bool flipV = false;
    // Bit 0 burst, 1 infinite life, 2 random spin sign, 4 random orbit sign, 5 separate height.
    std::uint32_t flags = 0;
    EmberGradientSpec gradient;
    // By the curve's name ("Life", "NumberVar", "SizeOverLife", ...).
    std::map<std::string, EmberCurveSpec> curves;
    float attachToEmitter = 0.0f;
    bool drawNewestFirst = false;
    std::vector<EmberPrototypeSpec> children;
    std::int32_t orientationMode = 0;
    std::array<float, 3> angles = {};
    std::vector<EmberMeshEntrySpec> meshes;
    bool sourceAlpha = true;
    std::int32_t burstCount = 1;
    std::array<float, 2> anchor = {};
};

struct EmberPrototypeSpec {
    // By the curve's name ("LifeFactor", "Direction", "ShapeWidth", ...).
    std::map<std::string, EmberCurveSpec> curves;
    std::array<float, 2> wind = {};
    std::vector<EmberLayerSpec> layers;
    std::string name = "emitter";
    std::array<float, 4> colour = {1.0f, 1.0f, 1.0f, 1.0f};
    bool uniform = false;
    std::int32_t countA = 1;
    std::int32_t countB = 1;
    bool inward = false;
    bool outward = true;
    std::int32_t emissionShape = 0;
    std::uint32_t flags = 0;  // bit 0: 3-D
    std::int32_t spawnMoment = 0;
    float extraValue = 100.0f;
};

struct EmberFrameSpec {
    std::string bytes;  // an encoded picture
    float width = 1.0f;
    float height = 1.0f;
};

struct EmberShapeSpec {
    std::string name = "shape";
    std::int32_t id = 1;
    bool external = false;  // from version 0x28000
    std::string resource;
    std::vector<EmberFrameSpec> frames;
    std::int32_t loopCount = 0;
    float framesPerSecond = 5.0f;
    bool reverse = false;
    bool pingPong = false;
    bool randomStart = false;
};

struct EmberImageSpec {
    std::uint32_t id = 1;
    std::string name = "image";
    std::string bytes;
};

struct EmberMaterialSpec {
    std::uint32_t id = 1;
    std::vector<std::uint32_t> mapImages;  // one id per map, at most two
    bool secondMapOnly = false;            // the first map's flag clear, the second's set
};

struct EmberTextureSetSpec {
    std::vector<float> uv;
    std::vector<std::uint32_t> faces;
};

struct EmberObjectSpec {
    std::uint32_t type = 1;
    std::uint32_t id = 1;
    std::string name = "object";
    std::vector<float> vertices;       // x, y, z
    std::vector<std::uint32_t> faces;  // three vertex indices each
    std::vector<EmberTextureSetSpec> textureSets;
    std::uint32_t materialId = 0;
};

struct EmberRecordSpec {
    std::uint32_t id = 1;
    std::uint32_t objectId = 1;
    std::array<float, 3> scale = {1.0f, 1.0f, 1.0f};
};

struct EmberFileSpec {
    std::uint32_t fileId = 0x52424D45;
    std::int32_t version = 0x28000;
    std::vector<EmberImageSpec> images;
    std::vector<EmberMaterialSpec> materials;
    std::vector<EmberObjectSpec> objects;
    std::vector<EmberRecordSpec> records;
    std::vector<EmberShapeSpec> shapes;
    std::vector<EmberPrototypeSpec> prototypes;
};

// The file in the layout its version has.
std::string WriteEmber(const EmberFileSpec& spec);

// The curve names of a layer and of a prototype, in the order of the file.
const std::vector<std::string>& EmberLayerCurveNames();
const std::vector<std::string>& EmberPrototypeCurveNames();

}  // namespace TestSupport
