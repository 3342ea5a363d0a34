// Damaged effect files: every count and index the file gives is checked before it is used, and
// every way of failing ends in one of the library's messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/particles/RecordingDevice.h"
#include "tests/particles/file/EmberTestFiles.h"

namespace {

using namespace ParticleTests;
using TestSupport::EmberFileLayout;
using TestSupport::EmberObjectLayout;
using TestSupport::EmberPrototypeLayout;

// The bare message, with nothing after the trailing space, is what a load from memory reports.
// Path loads add the quoted path.
const std::string kCorrupted = "Invalid or corrupted .ember file ";

// Accepts the exact corrupted-file message, or any message that starts with the serialization
// prefix (rfind at position 0 is a prefix test). That second kind covers reads cut short at any
// byte count.
bool IsLoadFailure(const std::string& message) {
    return message == kCorrupted || message.rfind("Archive serialization error: Cannot read ", 0) == 0;
}

class CEmberFileDamageTest : public ::testing::Test {
protected:
    // Every test loads through a library initialised on the recording device with no shape
    // provider.
    void SetUp() override {
        library = MakeLibrary();
        library->Init(&device, nullptr);
    }
    std::string LoadError(const std::string& bytes) {
        return ErrorOf([&] { Load(*library, bytes); });
    }

    RecordingDevice device;
    LibraryPtr library;
};

// Three vertices, one face and one texture set whose face indices all fall inside its three
// texture vertices, so the object loads as written. The tests then break one field at a time.
EmberObjectLayout Square() {
    EmberObjectLayout object;
    object.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    object.faces = {0, 1, 2};
    object.textureSets.push_back({{0, 0, 1, 0, 0, 1}, {0, 1, 2}});
    return object;
}

// Everything the reader reads: meshes, shapes of both kinds of frame count, nested prototypes.
EmberFileLayout Everything() {
    // Adds an image, a material, a mesh object and record, a second shape with id 2, a nested
    // child prototype that uses shape 2 and a mesh, a gradient key and a four-key curve. Cutting
    // this file reaches every reader path.
    EmberFileLayout layout = OneEmitter();
    layout.images.push_back({1, "image", TgaFrame()});
    layout.materials.push_back({1, {1, 1}, false});
    layout.objects.push_back(Square());
    layout.records.push_back({1, 1, {1, 1, 1}});
    layout.shapes.push_back(layout.shapes[0]);
    layout.shapes[1].id = 2;
    EmberPrototypeLayout child = layout.prototypes[0];
    child.layers[0].shapeId = 2;
    child.layers[0].meshes.push_back({1, 1, 1, false});
    layout.prototypes[0].layers[0].children.push_back(child);
    layout.prototypes[0].layers[0].gradient.keys = {{0, 1, 1, 1, 1}};
    layout.prototypes[0].layers[0].curves["Life"] = {{{0, 1}, {1, 2}, {2, 3}, {3, 4}}, false};
    return layout;
}

// The untouched bytes must load first, or every cut below would fail for an unrelated reason.
TEST_F(CEmberFileDamageTest, EveryTruncationFailsWithALoadMessage) {
    const std::string bytes = TestSupport::WriteEmber(Everything());
    ASSERT_EQ(LoadError(bytes), "<none>");
    // Tries every prefix from 0 bytes to one short of the full file. Each one has to end in a load
    // message, never in another error or in success. ADD_FAILURE reports every bad cut and lets
    // the loop go on.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const std::string message = LoadError(bytes.substr(0, size));
        if (!IsLoadFailure(message)) ADD_FAILURE() << "cut at " << size << ": " << message;
    }
}

// Each case breaks a fresh valid object in one way, and each must end in the corrupted-file
// message. After the table, 128 texture sets loading cleanly shows that the limit sits exactly
// between 128 and 129.
TEST_F(CEmberFileDamageTest, IndicesAndMeshLimitsOutsideTheFormatAreRefused) {
    struct Case {
        const char* name;
        void (*damage)(EmberObjectLayout&);
    };
    const Case cases[] = {
        {"vertex index past the vertices", [](EmberObjectLayout& o) { o.faces[2] = 3; }},
        {"texture face index past the texture vertices", [](EmberObjectLayout& o) { o.textureSets[0].faces[1] = 3; }},
        {"no texture set", [](EmberObjectLayout& o) { o.textureSets.clear(); }},
        {"fewer texture faces than faces", [](EmberObjectLayout& o) { o.textureSets[0].faces.clear(); }},
        {"129 texture sets", [](EmberObjectLayout& o) { o.textureSets.resize(129, o.textureSets[0]); }},
        {"object type 2", [](EmberObjectLayout& o) { o.type = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmberFileLayout layout = OneEmitter();
        layout.objects.push_back(Square());
        c.damage(layout.objects[0]);
        EXPECT_EQ(LoadError(TestSupport::WriteEmber(layout)), kCorrupted);
    }
    // 128 sets are allowed.
    EmberFileLayout layout = OneEmitter();
    // Pads the one valid texture set out to 128 copies.
    layout.objects.push_back(Square());
    layout.objects[0].textureSets.resize(128, layout.objects[0].textureSets[0]);
    EXPECT_EQ(LoadError(TestSupport::WriteEmber(layout)), "<none>");
}

// The offset of the first occurrence of a marker the writer was given.
std::size_t Find(const std::string& bytes, const std::string& marker) {
    // Records a test failure naming the marker when it is absent, so a change in the writer's
    // encoding shows up as a missing marker.
    const std::size_t at = bytes.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    return at;
}

// Overwrites four bytes, lowest byte first, at the given offset.
void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Each case puts a count or length far larger than the bytes left in the file. The load has to
// reject it with the corrupted-file message, not try to read or reserve that much.
TEST_F(CEmberFileDamageTest, CountsAndLengthsPastTheEndAreRefusedBeforeAllocating) {
    EmberFileLayout layout = Everything();
    layout.shapes[0].name = "SHAPENAME";
    layout.prototypes[0].name = "PROTONAME";
    layout.images[0].name = "IMAGENAME";
    layout.objects[0].name = "OBJECTNAME";
    const std::string valid = TestSupport::WriteEmber(layout);
    // Offsets of counts, found from the strings the writer put beside them.
    const std::size_t shapeName = Find(valid, "\x09SHAPENAME");
    // The names are unique strings, so their first occurrence locates their records. The fixed
    // distances from each name to the following counts follow the writer's layout for this file.
    const std::size_t imageBytes = Find(valid, "\x09IMAGENAME") + 10;
    const std::size_t objectName = Find(valid, "\x0AOBJECTNAME");
    // The vertex count lies a fixed distance past the object name. Each count after it is found by
    // stepping over the previous count and its data.
    const std::size_t vertexCount = objectName + 11 + 48;
    const std::size_t faceCount = vertexCount + 4 + 36;
    const std::size_t textureSetCount = faceCount + 4 + 12;
    const std::size_t textureVertexCount = textureSetCount + 4;
    // Only the string case below uses this offset.
    const std::size_t prototypeName = Find(valid, "\x09PROTONAME");
    struct Case {
        const char* name;
        std::size_t at;
        std::uint32_t value;
    };
    // The image count sits at a fixed offset near the start of the file. The other offsets come
    // from the markers above.
    const Case cases[] = {
        {"image count", 8, 0xFFFFFFFF},
        {"image byte count", imageBytes, 0x7FFFFFF0},
        {"vertex count", vertexCount, 0x40000000},
        {"face count", faceCount, 0x20000000},
        {"texture set count", textureSetCount, 0x10000000},
        {"texture vertex count", textureVertexCount, 0xFFFFFFF0},
        {"shape count", shapeName - 4, 0x08000000},
        {"frame count", shapeName + 10 + 8, 0x08000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = valid;
        // Each case starts from a fresh copy of the valid bytes, so only one field is damaged at a
        // time.
        PutU32(bytes, c.at, c.value);
        EXPECT_EQ(LoadError(bytes), kCorrupted);
    }
    // A string whose u32 length runs past the end.
    std::string bytes = valid;
    // Swaps the ten marker bytes for ten others, leaving the file size and every later offset
    // unchanged. Only the name's length becomes one that cannot fit.
    bytes.replace(prototypeName, 10, std::string("\xFF\xFF\xFF\xF0\xFF\xFF\x7F", 7) + "NAM");
    EXPECT_EQ(LoadError(bytes), kCorrupted);
}

// Builds a chain of single-layer prototypes: depth d gives d child levels below the top one.
EmberPrototypeLayout Nested(int depth) {
    EmberPrototypeLayout prototype;
    prototype.layers.emplace_back();
    if (depth > 0) prototype.layers[0].children.push_back(Nested(depth - 1));
    return prototype;
}

// Nested(32) is the top prototype plus 32 nested children and loads. One more level makes the file
// corrupt.
TEST_F(CEmberFileDamageTest, ChildPrototypesNestAtMost32Deep) {
    EmberFileLayout layout;
    layout.prototypes.push_back(Nested(32));
    EXPECT_EQ(LoadError(TestSupport::WriteEmber(layout)), "<none>");
    layout.prototypes[0] = Nested(33);
    EXPECT_EQ(LoadError(TestSupport::WriteEmber(layout)), kCorrupted);
}

// The first key's time is a known float, so its bytes mark where the keys start. The key count is
// assumed to sit in the four bytes just before it.
TEST_F(CEmberFileDamageTest, KeyCountsPastTheEndAreRefused) {
    EmberFileLayout layout = OneEmitter();
    layout.prototypes[0].curves["LifeFactor"] = {{{123.5f, 1.0f}}, false};
    layout.prototypes[0].layers[0].gradient.keys = {{77.25f, 1, 1, 1, 1}};
    const std::string valid = TestSupport::WriteEmber(layout);
    // The curve key's time 123.5 and the gradient key's time 77.25 are used only as markers.
    for (const float marker : {123.5f, 77.25f}) {
        std::string pattern(4, '\0');
        std::memcpy(pattern.data(), &marker, 4);
        std::string bytes = valid;
        // 0x7FFFFFFF keys cannot fit in what is left of the file, so the load must refuse it.
        PutU32(bytes, Find(valid, pattern) - 4, 0x7FFFFFFF);
        EXPECT_EQ(LoadError(bytes), kCorrupted);
    }
}

}  // namespace
