// Writes ".ember" effect files byte by byte from a description, for the demo data, the particle
// tests, the scene binding's tests and fuzzing seeds. Every field the file holds can be set; curves not named take
// values that make a plain working emitter (factors and over-life curves 1, variations 0, a life of
// 50 ticks, 10 particles a second of size 1 and opacity 1).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace DataTools {

struct EmberCurveLayout {
    std::vector<std::pair<float, float>> keys;  // time, value
    bool smooth = false;
};
// One key at time 0.
EmberCurveLayout FlatCurve(float value);

struct EmberGradientLayout {
    std::vector<std::array<float, 5>> keys;  // time, red, green, blue, alpha
    std::int32_t repeat = 1;
    bool pickAtBirth = false;
};

struct EmberMeshEntryLayout {
    std::uint32_t record = 0;
    std::uint32_t weight = 1;
    float scale = 1.0f;
    bool randomOrientation = false;
};

struct EmberPrototypeLayout;

struct EmberLayerLayout {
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
    EmberGradientLayout gradient;
    // By the curve's name ("Life", "NumberVar", "SizeOverLife", ...).
    std::map<std::string, EmberCurveLayout> curves;
    float attachToEmitter = 0.0f;
    bool drawNewestFirst = false;
    std::vector<EmberPrototypeLayout> children;
    std::int32_t orientationMode = 0;
    std::array<float, 3> angles = {};
    std::vector<EmberMeshEntryLayout> meshes;
    bool sourceAlpha = true;
    std::int32_t burstCount = 1;
    std::array<float, 2> anchor = {};
};

struct EmberPrototypeLayout {
    // By the curve's name ("LifeFactor", "Direction", "ShapeWidth", ...).
    std::map<std::string, EmberCurveLayout> curves;
    std::array<float, 2> wind = {};
    std::vector<EmberLayerLayout> layers;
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

struct EmberFrameLayout {
    std::string bytes;  // an encoded picture
    float width = 1.0f;
    float height = 1.0f;
};

struct EmberShapeLayout {
    std::string name = "shape";
    std::int32_t id = 1;
    bool external = false;  // from version 0x28000
    std::string resource;
    std::vector<EmberFrameLayout> frames;
    std::int32_t loopCount = 0;
    float framesPerSecond = 5.0f;
    bool reverse = false;
    bool pingPong = false;
    bool randomStart = false;
};

struct EmberImageLayout {
    std::uint32_t id = 1;
    std::string name = "image";
    std::string bytes;
};

struct EmberMaterialLayout {
    std::uint32_t id = 1;
    std::vector<std::uint32_t> mapImages;  // one id per map, at most two
    bool secondMapOnly = false;            // the first map's flag clear, the second's set
};

struct EmberTextureSetLayout {
    std::vector<float> uv;
    std::vector<std::uint32_t> faces;
};

struct EmberObjectLayout {
    std::uint32_t type = 1;
    std::uint32_t id = 1;
    std::string name = "object";
    std::vector<float> vertices;       // x, y, z
    std::vector<std::uint32_t> faces;  // three vertex indices each
    std::vector<EmberTextureSetLayout> textureSets;
    std::uint32_t materialId = 0;
};

struct EmberRecordLayout {
    std::uint32_t id = 1;
    std::uint32_t objectId = 1;
    std::array<float, 3> scale = {1.0f, 1.0f, 1.0f};
};

struct EmberFileLayout {
    std::uint32_t fileId = 0x52424D45;
    std::int32_t version = 0x28000;
    std::vector<EmberImageLayout> images;
    std::vector<EmberMaterialLayout> materials;
    std::vector<EmberObjectLayout> objects;
    std::vector<EmberRecordLayout> records;
    std::vector<EmberShapeLayout> shapes;
    std::vector<EmberPrototypeLayout> prototypes;
};

// The file in the layout its version has.
std::string WriteEmber(const EmberFileLayout& layout);

// The curve names of a layer and of a prototype, in the order of the file.
const std::vector<std::string>& EmberLayerCurveNames();
const std::vector<std::string>& EmberPrototypeCurveNames();

}  // namespace DataTools
