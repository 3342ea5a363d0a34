/*
 * Loads ember files that TestSupport::WriteEmber builds from layouts, through a library
 * initialised on a RecordingDevice. It then inspects the loaded CEmberFile's prototypes, layers,
 * shapes and meshes through Own, and the device's recorded bitmaps, textures and buffers. The
 * tests cover reading fields across file versions, the error message for each refused file, lookup
 * of prototypes by name, dropping the frames of unused shapes, texture creation, restore and
 * destroy, external shapes from an IEmberShapeProvider, and mesh vertex buffers. Each library is
 * initialised before any load, and textures are created only after a file has loaded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "particles/base/CEmberGraphicsException.h"
#include "particles/device/IEmberShapeProvider.h"
#include "particles/file/CEmberFile.h"
#include "particles/file/CEmberParticleEmitterPrototype.h"
#include "particles/file/CEmberParticleLayer.h"
#include "particles/file/CEmberParticleShape.h"
#include "tests/particles/RecordingDevice.h"
#include "tests/particles/file/EmberTestFiles.h"
#include "tests/support/TempDir.h"

namespace {

using namespace EmberParticles;
using namespace ParticleTests;
using TestSupport::EmberFileLayout;
using TestSupport::EmberLayerLayout;
using TestSupport::EmberPrototypeLayout;
using TestSupport::EmberShapeLayout;
using TestSupport::FlatCurve;
using Layer = CEmberParticleLayer;
using Prototype = CEmberParticleEmitterPrototype;

// Downcasts the interface pointer to the concrete file so tests can read its members. This assumes
// the library's loaders produce CEmberFile objects.
CEmberFile& Own(const FilePtr& file) { return static_cast<CEmberFile&>(*file); }

// Expects a single-key curve, as a flat curve written to the file, and returns that key's value.
float Value(const CEmberCurve& curve) {
    EXPECT_EQ(curve.GetKeyCount(), 1);
    return curve.GetKeys()[0].value;
}

class CEmberFileTest : public ::testing::Test {
protected:
    // Tests that need other library flags or a shape provider make their own library. This one
    // uses no flags and no provider.
    void SetUp() override {
        library = MakeLibrary();
        library->Init(&device, nullptr);
    }

    RecordingDevice device;
    LibraryPtr library;
};

TEST_F(CEmberFileTest, EachVersionReadsItsOwnFieldsAndFillsInTheOthers) {
    struct Case {
        std::int32_t version;
        float width, height;
        std::int32_t countB;
        float heightCurves[3];
        float opacityVar;
        bool randomStart;
    };
    const Case cases[] = {
        {0x24000, 20, 20, 3, {2, 0.5f, 0.25f}, 0, false}, {0x25000, 10, 7, 5, {2, 0.5f, 0.25f}, 0, true},
        {0x26000, 10, 7, 5, {4, 0.1f, 0.3f}, 0, true},    {0x27000, 10, 7, 5, {4, 0.1f, 0.3f}, 0.6f, true},
        {0x28000, 10, 7, 5, {4, 0.1f, 0.3f}, 0.6f, true},
    };
    for (const Case& c : cases) {
        // Traces by version number, because each case differs only in the version that OneEmitter
        // writes.
        SCOPED_TRACE(c.version);
        EmberFileLayout layout = OneEmitter(c.version);
        layout.shapes[0].randomStart = true;
        layout.shapes[0].loopCount = 2;
        layout.shapes[0].framesPerSecond = 12;
        layout.shapes[0].pingPong = true;
        EmberPrototypeLayout& p = layout.prototypes[0];
        p.curves["ShapeWidth"] = FlatCurve(10);
        p.curves["ShapeHeight"] = FlatCurve(7);
        p.countA = 3;
        p.countB = 5;
        p.wind = {2, 3};
        EmberLayerLayout& l = p.layers[0];
        l.curves["Size"] = FlatCurve(2);
        l.curves["SizeVar"] = FlatCurve(0.5f);
        l.curves["SizeOverLife"] = FlatCurve(0.25f);
        l.curves["Height"] = FlatCurve(4);
        l.curves["HeightVar"] = FlatCurve(0.1f);
        l.curves["HeightOverLife"] = FlatCurve(0.3f);
        l.curves["OpacityVar"] = FlatCurve(0.6f);
        l.curves["MeshSpinOverLife"] = FlatCurve(0.75f);
        l.anchor = {0.5f, -0.5f};
        FilePtr file = Load(*library, TestSupport::WriteEmber(layout));
        ASSERT_TRUE(file);

        // The file's own values for every field are the same in each case. Any difference in the
        // table comes from how that version is read.
        const Prototype& prototype = *Own(file).prototypes[0];
        EXPECT_FLOAT_EQ(Value(prototype.curves[Prototype::ShapeWidth]), c.width);
        EXPECT_FLOAT_EQ(Value(prototype.curves[Prototype::ShapeHeight]), c.height);
        EXPECT_EQ(prototype.countA, 3);
        EXPECT_EQ(prototype.countB, c.countB);
        EXPECT_FLOAT_EQ(prototype.wind[0], 2);
        EXPECT_FLOAT_EQ(prototype.wind[1], 3);
        EXPECT_FLOAT_EQ(prototype.wind[2], 0);
        const Layer& layer = *prototype.layers[0];
        EXPECT_FLOAT_EQ(Value(layer.curves[Layer::Height]), c.heightCurves[0]);
        EXPECT_FLOAT_EQ(Value(layer.curves[Layer::HeightVar]), c.heightCurves[1]);
        EXPECT_FLOAT_EQ(Value(layer.curves[Layer::HeightOverLife]), c.heightCurves[2]);
        EXPECT_FLOAT_EQ(Value(layer.curves[Layer::OpacityVar]), c.opacityVar);
        // The OpacityVar key sits at time 0 whether it was read from the file or filled in.
        EXPECT_FLOAT_EQ(layer.curves[Layer::OpacityVar].GetKeys()[0].time, 0);
        // The fields after the version-dependent ones are still in step.
        EXPECT_FLOAT_EQ(Value(layer.curves[Layer::MeshSpinOverLife]), 0.75f);
        EXPECT_FLOAT_EQ(layer.anchor[0], 0.5f);
        EXPECT_FLOAT_EQ(layer.anchor[1], -0.5f);

        const CEmberParticleShape& shape = *Own(file).shapes[0];
        EXPECT_EQ(shape.randomStart, c.randomStart);
        EXPECT_EQ(shape.loopCount, 2);
        EXPECT_FLOAT_EQ(shape.framesPerSecond, 12);
        EXPECT_TRUE(shape.pingPong);
        EXPECT_FALSE(shape.reverse);
        ASSERT_EQ(shape.GetFrameCount(), 1);
        EXPECT_FLOAT_EQ(shape.frames[0].width, 32);
        EXPECT_FLOAT_EQ(shape.frames[0].height, 16);
        EXPECT_EQ(layer.shape, &shape);
    }
}

// Sets every prototype and layer field to a value other than the default and checks each one after
// loading. The expected name "fire" comes from OneEmitter.
TEST_F(CEmberFileTest, ReadsEveryLayerAndPrototypeField) {
    EmberFileLayout layout = OneEmitter();
    EmberPrototypeLayout& p = layout.prototypes[0];
    p.colour = {0.1f, 0.2f, 0.3f, 0.4f};
    p.uniform = true;
    p.inward = true;
    p.outward = false;
    p.emissionShape = 3;
    p.flags = 3;
    p.spawnMoment = 1;
    p.extraValue = 42;
    p.curves["MeshSpinFactor"] = FlatCurve(9);
    EmberLayerLayout& l = p.layers[0];
    l.name = "sparks";
    l.additive = true;
    l.rotationMode = 1;
    l.rotationOffset = 45;
    l.flipU = true;
    l.flipV = true;
    // Five flag bits; the checks below expect burst, infiniteLife, randomSpinSign and
    // randomOrbitSign set and sameHeight clear.
    l.flags = 1 | 2 | 4 | 16 | 32;
    l.gradient.keys = {{0, 1, 0, 0, 1}, {1, 0, 0, 1, 0.5f}};
    l.gradient.repeat = 2;
    l.gradient.pickAtBirth = true;
    l.attachToEmitter = 0.5f;
    l.drawNewestFirst = true;
    l.orientationMode = 2;
    l.angles = {0.1f, 0.2f, 0.3f};
    l.sourceAlpha = false;
    l.burstCount = 7;
    l.curves["Life"] = {{{0, 1}, {1, 2}, {2, 3}, {3, 4}}, true};
    l.hasShape = true;
    // A shape id that matches no shape does not fail the load; the layer ends up with a null
    // shape.
    l.shapeId = 99;  // no such shape
    FilePtr file = Load(*library, TestSupport::WriteEmber(layout));
    const Prototype& prototype = *Own(file).prototypes[0];
    EXPECT_STREQ(const_cast<Prototype&>(prototype).GetName(), "fire");
    EXPECT_FLOAT_EQ(prototype.colour[3], 0.4f);
    EXPECT_TRUE(prototype.uniform && prototype.inward && !prototype.outward);
    EXPECT_EQ(prototype.emissionShape, 3);
    // Prototype flags of 3 make the prototype 3D.
    EXPECT_TRUE(prototype.is3D);
    EXPECT_EQ(prototype.spawnMoment, 1);
    EXPECT_EQ(const_cast<Prototype&>(prototype).GetExtraValue(), 42);
    EXPECT_FLOAT_EQ(Value(prototype.curves[Prototype::MeshSpinFactor]), 9);
    const Layer& layer = *prototype.layers[0];
    EXPECT_STREQ(layer.name.GetString(), "sparks");
    EXPECT_TRUE(layer.additive && layer.flipU && layer.flipV && layer.burst && layer.infiniteLife);
    EXPECT_TRUE(layer.randomSpinSign && layer.randomOrbitSign && !layer.sameHeight && layer.drawNewestFirst);
    EXPECT_EQ(layer.rotationMode, 1);
    EXPECT_FLOAT_EQ(layer.rotationOffset, 45);
    EXPECT_EQ(layer.gradient.keyCount, 2);
    EXPECT_EQ(layer.gradient.repeat, 2);
    EXPECT_TRUE(layer.gradient.pickAtBirth);
    EXPECT_FLOAT_EQ(layer.gradient.keys[1].colour[3], 0.5f);
    EXPECT_FLOAT_EQ(layer.attachToEmitter, 0.5f);
    EXPECT_EQ(layer.orientationMode, 2);
    EXPECT_FLOAT_EQ(layer.angles[2], 0.3f);
    EXPECT_FALSE(layer.sourceAlpha);
    EXPECT_EQ(layer.burstCount, 7);
    EXPECT_EQ(layer.curves[Layer::Life].GetKeyCount(), 4);
    EXPECT_TRUE(layer.curves[Layer::Life].IsSmooth());
    EXPECT_EQ(layer.shape, nullptr);
    // Reports infinite life because the layer flags set infiniteLife.
    EXPECT_EQ(const_cast<Prototype&>(prototype).HasInfiniteLife(), 1);
}

// Versions 0x24000 through 0x28000 load in the first test. One below that range is refused as old
// and one above as new, each with its own message. A single trailing byte makes an otherwise valid
// file corrupt.
TEST_F(CEmberFileTest, RefusesOtherFilesWithTheirMessages) {
    const std::string valid = TestSupport::WriteEmber(OneEmitter());
    EmberFileLayout wrongId = OneEmitter();
    wrongId.fileId = 0x52424D46;
    EmberFileLayout old = OneEmitter();
    old.version = 0x23FFF;
    EmberFileLayout newer = OneEmitter();
    newer.version = 0x28001;
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"wrong ID", TestSupport::WriteEmber(wrongId), "Invalid .ember file ID"},
        {"0x23FFF", TestSupport::WriteEmber(old),
         "File was saved using old Ember editor. Please, update this .ember file."},
        {"0x28001", TestSupport::WriteEmber(newer),
         "File was saved using new Ember editor. Please, make sure your are using SDK from the same distribution."},
        {"trailing data", valid + "x", "Invalid or corrupted .ember file "},
        {"empty", "", "Archive serialization error: Cannot read 4 bytes, 0 readed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf([&] { Load(*library, c.bytes); }), c.message);
    }
}

// Path loads put the quoted path into their messages. A file that cannot be opened gets its own
// message instead of a read error.
TEST_F(CEmberFileTest, LoadsFromAPathAndNamesThePathInItsErrors) {
    TestSupport::TempDir dir;
    const std::string bytes = TestSupport::WriteEmber(OneEmitter());
    const std::string good = dir.Write("good.ember", bytes);
    const std::string longer = dir.Write("longer.ember", bytes + "x");
    FilePtr file(library->LoadEmberFileFromPath(good.c_str()));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetNumEmitters(), 1);
    EXPECT_EQ(ErrorOf([&] { FilePtr(library->LoadEmberFileFromPath(longer.c_str())); }),
              "Invalid or corrupted .ember file '" + longer + "'");
    const std::string missing = dir / "missing.ember";
    EXPECT_EQ(ErrorOf([&] { FilePtr(library->LoadEmberFileFromPath(missing.c_str())); }),
              "Unable to open .ember file '" + missing + "'");
    // Of 6 bytes, the first 4-byte read succeeds and the next one gets only the 2 that remain,
    // hence "2 readed".
    const std::string cut = dir.Write("cut.ember", bytes.substr(0, 6));
    EXPECT_EQ(ErrorOf([&] { FilePtr(library->LoadEmberFileFromPath(cut.c_str())); }),
              "Archive serialization error: Cannot read 4 bytes, 2 readed");
}

// An empty name is stored as no name: GetName returns null. Both nullptr and "" then find that
// prototype. Names must match in full, since "fir" finds nothing, and indices outside 0..2 return
// null.
TEST_F(CEmberFileTest, FindsPrototypesByNameAndTheUnnamedOneByNoName) {
    EmberFileLayout layout = OneEmitter();
    layout.prototypes.push_back(layout.prototypes[0]);
    layout.prototypes[1].name = "";
    layout.prototypes.push_back(layout.prototypes[0]);
    layout.prototypes[2].name = "smoke";
    FilePtr file = Load(*library, TestSupport::WriteEmber(layout));
    EXPECT_EQ(file->GetNumEmitters(), 3);
    EXPECT_EQ(file->FindEmitter("smoke"), file->GetEmitter(2));
    EXPECT_EQ(file->FindEmitter("fire"), file->GetEmitter(0));
    EXPECT_EQ(file->FindEmitter(nullptr), file->GetEmitter(1));
    EXPECT_EQ(file->FindEmitter(""), file->GetEmitter(1));
    EXPECT_EQ(file->GetEmitter(1)->GetName(), nullptr);
    EXPECT_EQ(file->FindEmitter("fir"), nullptr);
    EXPECT_EQ(file->GetEmitter(3), nullptr);
    EXPECT_EQ(file->GetEmitter(-1), nullptr);
    // CreateEmitter with an unknown name throws, with the name in the message, instead of
    // returning null.
    EXPECT_EQ(ErrorOf([&] { file->CreateEmitter("water"); }), "Unable to find Ember emitter 'water'");
    file->SetUserValue(17);
    EXPECT_EQ(file->GetUserValue(), 17);
}

TEST_F(CEmberFileTest, AShapeOnlyAChildUsesKeepsItsFramesAndAnUnusedOneLosesThem) {
    // Each pass makes its own device and library, so the texture count starts from zero and the
    // flag applies only to that library.
    for (const bool keepUnused : {false, true}) {
        SCOPED_TRACE(keepUnused);
        RecordingDevice ownDevice;
        LibraryPtr own = MakeLibrary(keepUnused ? EMBER_LIB_KEEP_UNUSED_SHAPES : 0);
        own->Init(&ownDevice, nullptr);
        EmberFileLayout layout = OneEmitter();
        layout.shapes.push_back(layout.shapes[0]);
        layout.shapes[1].id = 2;
        layout.shapes.push_back(layout.shapes[0]);
        layout.shapes[2].id = 3;
        // The top layer has no shape; its child's layer uses shape 2; nothing uses 1 and 3.
        EmberPrototypeLayout child = layout.prototypes[0];
        child.name = "child";
        child.layers[0].shapeId = 2;
        layout.prototypes[0].layers[0].hasShape = false;
        layout.prototypes[0].layers[0].children.push_back(child);
        FilePtr file = Load(*own, TestSupport::WriteEmber(layout));
        // The file has three shapes. Only the child prototype's layer uses shape 2, stored at
        // index 1, so it keeps its frame whether or not the flag is set. Without the flag, shapes
        // 1 and 3 lose their frames.
        const auto& shapes = Own(file).shapes;
        ASSERT_EQ(shapes.size(), 3u);
        EXPECT_EQ(shapes[0]->GetFrameCount(), keepUnused ? 1 : 0);
        EXPECT_EQ(shapes[1]->GetFrameCount(), 1);
        EXPECT_EQ(shapes[2]->GetFrameCount(), keepUnused ? 1 : 0);
        const Prototype& childPrototype = *Own(file).prototypes[0]->layers[0]->children[0];
        EXPECT_EQ(childPrototype.layers[0]->shape, shapes[1].get());
        // A child prototype points back to the prototype and the layer that hold it.
        EXPECT_EQ(childPrototype.parent, Own(file).prototypes[0].get());
        EXPECT_EQ(childPrototype.ownerLayer, Own(file).prototypes[0]->layers[0].get());

        file->CreateTextures();
        // One texture per remaining frame: 1 when the unused shapes were emptied, 3 when they were
        // kept.
        EXPECT_EQ(ownDevice.textures.size(), keepUnused ? 3u : 1u);
    }
}

// With raw bitmaps the device receives the file's bytes, with the byte count as width, 0 as height
// and isFileData 1. Otherwise it gets the 2×2 decoded pixels. Either way the shape's frame holds
// the texture that was made.
TEST_F(CEmberFileTest, TexturesGetTheDecodedPixelsOrTheFileBytes) {
    for (const bool raw : {false, true}) {
        SCOPED_TRACE(raw);
        RecordingDevice ownDevice;
        LibraryPtr own = MakeLibrary(raw ? EMBER_LIB_RAW_BITMAPS : 0);
        own->Init(&ownDevice, nullptr);
        FilePtr file = Load(*own, TestSupport::WriteEmber(OneEmitter()));
        file->CreateTextures();
        ASSERT_EQ(ownDevice.bitmaps.size(), 1u);
        ASSERT_EQ(ownDevice.textures.size(), 1u);
        const RecordedBitmap& bitmap = ownDevice.bitmaps[0];
        if (raw) {
            EXPECT_EQ(bitmap.width, static_cast<std::int32_t>(TgaFrame().size()));
            EXPECT_EQ(bitmap.height, 0);
            EXPECT_EQ(bitmap.isFileData, 1);
            EXPECT_EQ(ownDevice.textures[0]->pixels, TgaFrame());
        } else {
            EXPECT_EQ(bitmap.width, 2);
            EXPECT_EQ(bitmap.height, 2);
            EXPECT_EQ(bitmap.isFileData, 0);
            EXPECT_EQ(ownDevice.textures[0]->pixels, TgaPixels());
        }
        EXPECT_EQ(Own(file).shapes[0]->frames[0].texture.get(), ownDevice.textures[0]);
        // A second call keeps the textures it made.
        file->CreateTextures();
        EXPECT_EQ(ownDevice.textures.size(), 1u);

        file->RestoreTextures();
        EXPECT_EQ(ownDevice.textures[0]->restored, 1);
        // Both values start at 5 so the test can see them overwritten, first with the texture size
        // and then, once the textures are destroyed, with values that add up to 0.
        std::int32_t a = 5, b = 5;
        file->GetTextureSizeInfo(&a, &b);
        EXPECT_EQ(a, ownDevice.textures[0]->width);
        EXPECT_EQ(b, ownDevice.textures[0]->height);
        file->DestroyTextures();
        EXPECT_EQ(Own(file).shapes[0]->frames[0].texture, nullptr);
        file->GetTextureSizeInfo(&a, &b);
        EXPECT_EQ(a + b, 0);
    }
}

// The device's status reaches the exception unchanged. A bitmap call that reports success but
// gives no bitmap becomes status -1, as does a frame that does not decode. After any failure the
// frame has no texture.
TEST_F(CEmberFileTest, TextureFailuresCarryTheStatus) {
    struct Case {
        const char* name;
        std::string frame;
        std::int32_t textureStatus;
        std::int32_t bitmapStatus;
        bool bitmapWithoutObject;
        std::string message;
        std::int32_t status;
    };
    const Case cases[] = {
        {"texture refused", TgaFrame(), -3, 0, false, "Can't create shape texture", -3},
        {"bitmap refused", TgaFrame(), 0, -4, false, "Can't create shape texture", -4},
        {"bitmap success without a bitmap", TgaFrame(), 0, 0, true, "Can't create shape texture", -1},
        {"picture that does not decode", "not a picture", 0, 0, false, "Unable to load bitmap", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmberFileLayout layout = OneEmitter();
        layout.shapes[0].frames[0].bytes = c.frame;
        FilePtr file = Load(*library, TestSupport::WriteEmber(layout));
        // The statuses are set after the load so that only CreateTextures meets them.
        device.createTextureStatus = c.textureStatus;
        device.createBitmapStatus = c.bitmapStatus;
        device.bitmapWithoutObject = c.bitmapWithoutObject;
        try {
            file->CreateTextures();
            ADD_FAILURE() << "no exception";
        } catch (const EG::CEmberGraphicsException& error) {
            EXPECT_EQ(error.GetMessage(), c.message);
            EXPECT_EQ(error.GetStatus(), c.status);
        }
        EXPECT_EQ(Own(file).shapes[0]->frames[0].texture, nullptr);
    }
}

// With one texture left on the device, the first frame gets a texture and the second fails. The
// third is never reached, and the first keeps what it got.
TEST_F(CEmberFileTest, TheFirstFailingFrameStopsCreateTexturesAndEarlierFramesKeepTheirs) {
    EmberFileLayout layout = OneEmitter();
    layout.shapes[0].frames.push_back(layout.shapes[0].frames[0]);
    layout.shapes[0].frames.push_back(layout.shapes[0].frames[0]);
    FilePtr file = Load(*library, TestSupport::WriteEmber(layout));
    device.texturesLeft = 1;
    EXPECT_EQ(ErrorOf([&] { file->CreateTextures(); }), "Can't create shape texture");
    const auto& frames = Own(file).shapes[0]->frames;
    EXPECT_NE(frames[0].texture, nullptr);
    EXPECT_EQ(frames[1].texture, nullptr);
    EXPECT_EQ(frames[2].texture, nullptr);
}

// A shape provider that records each open and close, with "<null>" standing in for null names. It
// hands out the one Source, or nothing when giveNothing is set.
class Provider : public IEmberShapeProvider {
public:
    class Source : public IEmberShapeSource {
    public:
        // Every shape gets 2 frames; the name asked for is kept so the test can check it.
        std::int32_t GetFrameCount(const char* shapeName) override {
            name = shapeName ? shapeName : "<null>";
            return 2;
        }
        // Frame 0 gets a 256×128 texture and every other frame 100×200, all with the same UV
        // rectangle. The frame sizes the test expects come from these numbers.
        EG::ITexture* CreateFrameTexture(const char*, std::int32_t frame, std::int32_t* width, std::int32_t* height,
                                         float* u0, float* v0, float* u1, float* v1) override {
            *width = frame == 0 ? 256 : 100;
            *height = frame == 0 ? 128 : 200;
            *u0 = 0.25f;
            *v0 = 0.5f;
            *u1 = 0.75f;
            *v1 = 1.0f;
            return new NullDevice::Texture;
        }
        std::string name;
    };

    IEmberShapeSource* OpenShape(const char* resource, const char* shapeName) override {
        opened.emplace_back(resource ? resource : "<null>", shapeName ? shapeName : "<null>");
        return giveNothing ? nullptr : &source;
    }
    void CloseShape(IEmberShapeSource* closing) override { closed.push_back(closing); }

    Source source;
    bool giveNothing = false;
    std::vector<std::pair<std::string, std::string>> opened;
    std::vector<IEmberShapeSource*> closed;
};

// The shape is opened once, during the load, with its resource and name. Its frame count comes
// from the source, and the frames are filled in by CreateTextures without any bitmap. The source
// is closed only when the file is destroyed, which happens at the end of the inner block.
TEST_F(CEmberFileTest, ExternalShapesComeFromTheProviderAndAreClosedWithTheFile) {
    Provider provider;
    LibraryPtr own = MakeLibrary();
    own->Init(&device, &provider);
    EmberFileLayout layout = OneEmitter();
    layout.shapes[0].external = true;
    layout.shapes[0].resource = "sparks.pack";
    layout.shapes[0].name = "spark";
    layout.shapes[0].frames.clear();
    layout.shapes[0].loopCount = 3;
    {
        FilePtr file = Load(*own, TestSupport::WriteEmber(layout));
        ASSERT_EQ(provider.opened.size(), 1u);
        EXPECT_EQ(provider.opened[0], std::make_pair(std::string("sparks.pack"), std::string("spark")));
        EXPECT_EQ(provider.source.name, "spark");
        const CEmberParticleShape& shape = *Own(file).shapes[0];
        ASSERT_EQ(shape.GetFrameCount(), 2);
        EXPECT_EQ(shape.loopCount, 3);
        file->CreateTextures();
        EXPECT_FLOAT_EQ(shape.frames[0].width, 64);
        EXPECT_FLOAT_EQ(shape.frames[0].height, 32);
        EXPECT_FLOAT_EQ(shape.frames[1].width, 32);
        EXPECT_FLOAT_EQ(shape.frames[1].height, 64);
        EXPECT_FLOAT_EQ(shape.frames[0].u0, 0.25f);
        EXPECT_FLOAT_EQ(shape.frames[0].v1, 1.0f);
        EXPECT_TRUE(device.bitmaps.empty());
        EXPECT_TRUE(provider.closed.empty());
    }
    ASSERT_EQ(provider.closed.size(), 1u);
    EXPECT_EQ(provider.closed[0], &provider.source);

    // Without a provider, or a source, the load fails naming the shape.
    provider.giveNothing = true;
    EXPECT_EQ(ErrorOf([&] { Load(*own, TestSupport::WriteEmber(layout)); }),
              "Unable to open external Ember shape 'spark'");
    EXPECT_EQ(ErrorOf([&] { Load(*library, TestSupport::WriteEmber(layout)); }),
              "Unable to open external Ember shape 'spark'");
}

// Two images, a material, and one object with two faces over four vertices. Record 6 points to
// object 3 and record 7 to a missing object 99. The layer lists meshes 6, 7 and the missing 42,
// with weights 1, 3 and 2.
EmberFileLayout MeshFile() {
    EmberFileLayout layout = OneEmitter();
    layout.images.push_back({4, "skin", TgaFrame()});
    layout.images.push_back({5, "spare", TgaFrame()});
    layout.materials.push_back({8, {5}, true});
    TestSupport::EmberObjectLayout object;
    object.id = 3;
    object.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    object.faces = {0, 1, 2, 1, 3, 2};
    object.textureSets.push_back({{0, 0, 1, 0, 0, 1, 1, 1}, {3, 2, 1, 0, 1, 2}});
    object.materialId = 8;
    layout.objects.push_back(object);
    layout.records.push_back({6, 3, {2, 3, 4}});
    layout.records.push_back({7, 99, {1, 1, 1}});
    layout.prototypes[0].layers[0].meshes = {{6, 1, 0.5f, true}, {7, 3, 1, false}, {42, 2, 1, false}};
    return layout;
}

// The ids are turned into pointers when the file loads. An id with no match becomes null instead
// of failing the load.
TEST_F(CEmberFileTest, MeshesResolveTheirIdsAndGetAVertexBufferOfFaceCorners) {
    FilePtr file = Load(*library, TestSupport::WriteEmber(MeshFile()));
    const CEmberAse& meshes = Own(file).meshes;
    ASSERT_EQ(meshes.objects.size(), 1u);
    auto& object = static_cast<CEmberAse::CGeomObject&>(*meshes.objects[0]);
    EXPECT_EQ(object.material, &meshes.materials[0]);
    EXPECT_FALSE(meshes.materials[0].hasMap[0]);
    EXPECT_EQ(meshes.materials[0].maps[1].image, &meshes.images[1]);
    EXPECT_EQ(meshes.records[0].object, &object);
    EXPECT_EQ(meshes.records[1].object, nullptr);

    const CEmberMeshList& list = Own(file).prototypes[0]->layers[0]->meshList;
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[0].mesh, &meshes.records[0]);
    EXPECT_EQ(list.entries[1].mesh, &meshes.records[1]);
    EXPECT_EQ(list.entries[2].mesh, nullptr);
    // The total counts all three weights, 1 + 3 + 2 = 6, including the entry whose mesh is null.
    EXPECT_EQ(list.totalWeight, 6u);
    EXPECT_TRUE(list.entries[0].randomOrientation);
    EXPECT_FLOAT_EQ(list.entries[0].scale, 0.5f);

    // The particle buffer, then the mesh's.
    ASSERT_EQ(device.buffers.size(), 2u);
    const RecordedBuffer& mesh = device.buffers[1];
    // One vertex per face corner: 2 faces × 3 = 6 vertices of 24 bytes, written in one discarding
    // update of 6 × 24 = 144 bytes.
    EXPECT_EQ(mesh.vertexCount, 6);
    EXPECT_EQ(mesh.vertexSize, 24);
    EXPECT_EQ(mesh.format, 0x10009u);
    EXPECT_EQ(mesh.flags, 0);
    ASSERT_EQ(mesh.buffer->updates.size(), 1u);
    EXPECT_EQ(mesh.buffer->updates[0].byteOffset, 0);
    EXPECT_EQ(mesh.buffer->updates[0].byteCount, 144);
    EXPECT_EQ(mesh.buffer->updates[0].discard, 1);
    struct Vertex {
        float x, y, z;
        std::uint32_t colour;
        float u, v;
    };
    static_assert(sizeof(Vertex) == 24);
    std::vector<Vertex> vertices(6);
    std::memcpy(vertices.data(), mesh.buffer->memory.data(), 144);
    // Corner 4 is vertex 3 (1, 1) with texture vertex 1 of set 0 (1, 0).
    EXPECT_FLOAT_EQ(vertices[4].x, 1);
    EXPECT_FLOAT_EQ(vertices[4].y, 1);
    // Every vertex colour has all bits set.
    EXPECT_EQ(vertices[4].colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(vertices[4].u, 1);
    EXPECT_FLOAT_EQ(vertices[4].v, 0);
    // Corner 0 is vertex 0 with texture vertex 3 (1, 1).
    EXPECT_FLOAT_EQ(vertices[0].x, 0);
    EXPECT_FLOAT_EQ(vertices[0].u, 1);
    EXPECT_FLOAT_EQ(vertices[0].v, 1);

    // The images become bitmaps and nothing else.
    file->CreateTextures();
    // Three bitmaps: the two mesh images and the shape's frame. Only the frame becomes a texture.
    EXPECT_EQ(device.bitmaps.size(), 3u);
    EXPECT_EQ(device.textures.size(), 1u);
    EXPECT_NE(meshes.images[0].bitmap.bitmap, nullptr);
    EXPECT_EQ(device.bitmaps[2].bytes, TgaPixels());
}

// A device failure while the mesh buffer is being built fails the whole load and carries the
// device's status. The shared device's statuses are reset after each case so that the next load
// can get further.
TEST_F(CEmberFileTest, MeshDeviceFailuresFailTheLoadWithTheStatus) {
    const std::string bytes = TestSupport::WriteEmber(MeshFile());
    device.createBufferStatus = -6;
    try {
        Load(*library, bytes);
        ADD_FAILURE() << "no exception";
    } catch (const EG::CEmberGraphicsException& error) {
        EXPECT_STREQ(error.GetMessage(), "Unable to create mesh vertex buffer");
        EXPECT_EQ(error.GetStatus(), -6);
    }
    device.createBufferStatus = 0;
    device.updateStatus = -2;
    EXPECT_EQ(ErrorOf([&] { Load(*library, bytes); }), "Can't copy buffer data to mesh vertex buffer");
    device.updateStatus = 0;

    // A clean load, then a direct call to CreateMeshBitmaps, reaches the bitmap failure for the
    // mesh images alone.
    FilePtr file = Load(*library, bytes);
    device.createBitmapStatus = -8;
    try {
        Own(file).meshes.CreateMeshBitmaps(static_cast<CEmberParticleLibrary&>(*library));
        ADD_FAILURE() << "no exception";
    } catch (const EG::CEmberGraphicsException& error) {
        EXPECT_STREQ(error.GetMessage(), "Can't create mesh bitmap");
        EXPECT_EQ(error.GetStatus(), -8);
    }
}

}  // namespace
