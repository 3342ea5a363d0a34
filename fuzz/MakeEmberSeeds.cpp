// Writes effect files made by the project's own writer into a folder, as seeds for ember_fuzz:
//   build/test/fuzz/fuzz_make_ember_seeds fuzz/seeds/ember
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/particles/file/EmberTestFiles.h"
#include "tests/support/EmberWriter.h"

using namespace TestSupport;

namespace {

// Pairs of file stem and layout; main appends ".ember" to each stem.
std::vector<std::pair<std::string, EmberFileLayout>> Seeds() {
    std::vector<std::pair<std::string, EmberFileLayout>> seeds;
    for (const std::int32_t version : {0x24000, 0x25000, 0x26000, 0x27000, 0x28000}) {
        char name[32];
        // The version goes in as lower-case hex: 0x24000 gives "one_emitter_24000".
        std::snprintf(name, sizeof name, "one_emitter_%x", version);
        seeds.emplace_back(name, ParticleTests::OneEmitter(version));
    }

    // Only the values tie these parts together: the material's first field 8 is the object's
    // materialId, and the image's 4 recurs in the material. The record's second field 3 is the
    // object's id, and the layer meshes name 6, the record's first field.
    EmberFileLayout meshes = ParticleTests::OneEmitter();
    meshes.images.push_back({4, "skin", ParticleTests::TgaFrame()});
    meshes.materials.push_back({8, {4, 4}, false});
    EmberObjectLayout object;
    object.id = 3;
    // Four corners of a unit square, three floats each, drawn as two triangles by the six face
    // indices.
    object.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    object.faces = {0, 1, 2, 1, 3, 2};
    object.textureSets.push_back({{0, 0, 1, 0, 0, 1, 1, 1}, {0, 1, 2, 1, 3, 2}});
    object.materialId = 8;
    meshes.objects.push_back(object);
    meshes.records.push_back({6, 3, {2, 3, 4}});
    meshes.prototypes[0].flags = 1;
    meshes.prototypes[0].layers[0].orientationMode = 1;
    meshes.prototypes[0].layers[0].meshes = {{6, 1, 0.5f, true}, {6, 3, 1, false}};
    seeds.emplace_back("meshes", meshes);

    EmberFileLayout children = ParticleTests::OneEmitter();
    // Copied before the layer edits below, so the child carries the base prototype's layer, not
    // the gradient, curves and flags set afterwards.
    EmberPrototypeLayout child = children.prototypes[0];
    child.spawnMoment = 1;
    child.emissionShape = 3;
    child.uniform = true;
    child.countA = 3;
    child.countB = 2;
    child.inward = true;
    children.prototypes[0].layers[0].children.push_back(child);
    children.prototypes[0].layers[0].gradient = {{{0, 1, 0, 0, 1}, {1, 0, 0, 1, 0.5f}}, 3, false};
    children.prototypes[0].layers[0].curves["Life"] = {{{0, 20}, {1, 40}, {2, 30}, {3, 50}}, true};
    children.prototypes[0].layers[0].curves["MotionRand"] = FlatCurve(5);
    children.prototypes[0].layers[0].curves["Velocity"] = FlatCurve(30);
    children.prototypes[0].layers[0].curves["Orbit"] = FlatCurve(1);
    children.prototypes[0].layers[0].flags = 1 | 4 | 16 | 32;
    children.prototypes[0].emissionShape = 4;
    children.prototypes[0].curves["ShapeWidth"] = FlatCurve(40);
    children.prototypes[0].curves["ShapeHeight"] = FlatCurve(20);
    seeds.emplace_back("children", children);

    EmberFileLayout external = ParticleTests::OneEmitter();
    external.shapes[0].external = true;
    external.shapes[0].resource = "pack";
    seeds.emplace_back("external_shape", external);
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    for (const auto& [name, layout] : Seeds()) {
        const std::string bytes = WriteEmber(layout);
        // Each seed goes to its own file, opened in binary mode so that no byte is translated.
        std::ofstream out(std::string(argv[1]) + "/" + name + ".ember", std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The stream check also catches a file that failed to open. The program stops at the first
        // failure and keeps the files written before it.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
