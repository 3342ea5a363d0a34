/*
 * Serialises an EmberFileLayout into the bytes of an .ember file. Bytes appends every value
 * little-endian whatever the host. WriteEmber walks the layout in file order: header, the mesh
 * section, shapes, prototypes, then a trailer of zero words. Prototypes and layers call each other
 * recursively for child emitters. Curves are written by looking each name up in a fixed name list;
 * a curve the layout leaves out gets a Defaults value, or 0 when none is listed. Version numbers
 * decide which fields and curves are written.
 */
#include "datatools/EmberWriter.h"

#include <cstring>

namespace DataTools {

namespace {

class Bytes {
public:
    // Only the low 8 bits are kept, so U16 and U32 can pass a wider value and rely on the masking.
    void U8(std::uint32_t v) { m_out += static_cast<char>(v & 0xFF); }
    // Low byte first: 0x1234 becomes 34 12.
    void U16(std::uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    // memcpy copies the float's bit pattern unchanged, so the file holds the float's exact bits
    // rather than a converted integer.
    void F32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    // A bool takes four bytes, 1 or 0. The single-byte shape flags use U8 instead.
    void Bool(bool v) { U32(v ? 1 : 0); }
    // Length prefix in three widths. Up to 254 it is one byte. Up to 0xFFFD it is 0xFF then a
    // 16-bit length; for example 300 gives FF 2C 01. Longer strings get FF FF FF and a 32-bit
    // length. The characters follow with no terminator.
    void String(const std::string& text) {
        const std::size_t n = text.size();
        if (n <= 254) {
            U8(static_cast<std::uint32_t>(n));
        } else if (n <= 0xFFFD) {
            U8(0xFF);
            U16(static_cast<std::uint32_t>(n));
        } else {
            U8(0xFF);
            U16(0xFFFF);
            U32(static_cast<std::uint32_t>(n));
        }
        m_out += text;
    }
    void Raw(const std::string& bytes) { m_out += bytes; }
    const std::string& Str() const { return m_out; }

private:
    std::string m_out;
};

// Values for curves the layout leaves out. Any name missing here, such as the Var curves, falls
// back to 0 in Curve.
const std::map<std::string, float>& Defaults() {
    static const std::map<std::string, float> defaults = {
        {"Life", 50.0f},
        {"Number", 10.0f},
        {"Size", 1.0f},
        {"Height", 1.0f},
        {"Opacity", 1.0f},
        {"SizeOverLife", 1.0f},
        {"HeightOverLife", 1.0f},
        {"MotionRandOverLife", 1.0f},
        {"VelocityOverLife", 1.0f},
        {"SpinOverLife", 1.0f},
        {"WeightOverLife", 1.0f},
        {"WindOverLife", 1.0f},
        {"OpacityOverLife", 1.0f},
        {"ReservedOverLife", 1.0f},
        {"OrbitOverLife", 1.0f},
        {"AttractionOverLife", 1.0f},
        {"MeshSpinOverLife", 1.0f},
        {"LifeFactor", 1.0f},
        {"SizeFactor", 1.0f},
        {"NumberFactor", 1.0f},
        {"SpinFactor", 1.0f},
        {"VelocityFactor", 1.0f},
        {"OpacityFactor", 1.0f},
        {"MotionRandFactor", 1.0f},
        {"WeightFactor", 1.0f},
        {"ParticleScale", 1.0f},
        {"WindFactor", 1.0f},
        {"ReservedFactor", 1.0f},
        {"OrbitFactor", 1.0f},
        {"AttractionFactor", 1.0f},
        {"MeshSpinFactor", 1.0f},
    };
    return defaults;
}

// Writes one curve: the key count, then for each key its time and value followed by five zero
// words, then the smooth flag.
void Curve(Bytes& out, const std::map<std::string, EmberCurveLayout>& curves, const std::string& name) {
    const auto found = curves.find(name);
    EmberCurveLayout curve;
    if (found != curves.end()) {
        curve = found->second;
    } else {
        const auto value = Defaults().find(name);
        // A missing curve becomes a single key at time 0 holding the default, so each curve is
        // written with at least one key.
        curve = FlatCurve(value == Defaults().end() ? 0.0f : value->second);
    }
    out.U32(static_cast<std::uint32_t>(curve.keys.size()));
    for (const auto& [time, value] : curve.keys) {
        out.F32(time);
        out.F32(value);
        for (int i = 0; i < 5; ++i) out.U32(0);
    }
    out.Bool(curve.smooth);
}

// Both bounds are included: first 0 and last 15 write the sixteen names 0 to 15.
void Curves(Bytes& out, const std::map<std::string, EmberCurveLayout>& curves, std::size_t first, std::size_t last,
            const std::vector<std::string>& names) {
    for (std::size_t i = first; i <= last; ++i) Curve(out, curves, names[i]);
}

// Declared ahead because a layer's children are prototypes and a prototype's layers are layers, so
// the two call each other.
void Prototype(Bytes& out, const EmberPrototypeLayout& p, std::int32_t version);

// Writes a layer. Together the Curves and Curve calls cover indexes 0 to 41 of
// EmberLayerCurveNames once each, in file order, apart from the ranges the version gates leave
// out.
void Layer(Bytes& out, const EmberLayerLayout& l, std::int32_t version) {
    const auto& names = EmberLayerCurveNames();
    out.Bool(l.hasShape);
    if (l.hasShape) out.I32(l.shapeId);
    out.String(l.name);
    out.Bool(l.additive);
    out.I32(l.rotationMode);
    out.F32(l.rotationOffset);
    out.Bool(l.flipU);
    out.Bool(l.flipV);
    out.U32(l.flags);
    out.U32(static_cast<std::uint32_t>(l.gradient.keys.size()));
    for (const auto& key : l.gradient.keys)
        for (float v : key) out.F32(v);
    out.I32(l.gradient.repeat);
    out.Bool(l.gradient.pickAtBirth);
    Curves(out, l.curves, 0, 15, names);
    // Indexes 16 to 18 exist only from version 0x26000; older files go from 15 straight to 19.
    if (version >= 0x26000) Curves(out, l.curves, 16, 18, names);
    Curves(out, l.curves, 19, 25, names);
    // From version 0x27000, index 26 is written alone between the 19 to 25 range and the attach
    // value.
    if (version >= 0x27000) Curve(out, l.curves, names[26]);
    out.F32(l.attachToEmitter);
    out.Bool(l.drawNewestFirst);
    Curves(out, l.curves, 27, 29, names);
    out.U32(static_cast<std::uint32_t>(l.children.size()));
    // Recurses into Prototype, so nesting depth is limited only by the layout.
    for (const EmberPrototypeLayout& child : l.children) Prototype(out, child, version);
    out.I32(l.orientationMode);
    for (float a : l.angles) out.F32(a);
    Curves(out, l.curves, 30, 38, names);
    out.U32(static_cast<std::uint32_t>(l.meshes.size()));
    for (const EmberMeshEntryLayout& m : l.meshes) {
        out.U32(m.record);
        out.U32(m.weight);
        out.F32(m.scale);
        out.Bool(m.randomOrientation);
    }
    out.Bool(l.sourceAlpha);
    out.I32(l.burstCount);
    Curves(out, l.curves, 39, 41, names);
    out.F32(l.anchor[0]);
    out.F32(l.anchor[1]);
}

// Writes a prototype. Indexes 0 to 19 of EmberPrototypeCurveNames are each written once, except
// index 13, which only files from 0x25000 hold.
void Prototype(Bytes& out, const EmberPrototypeLayout& p, std::int32_t version) {
    const auto& names = EmberPrototypeCurveNames();
    Curves(out, p.curves, 0, 12, names);
    if (version >= 0x25000) Curve(out, p.curves, names[13]);
    Curves(out, p.curves, 14, 15, names);
    out.F32(p.wind[0]);
    out.F32(p.wind[1]);
    Curve(out, p.curves, names[16]);
    out.U32(static_cast<std::uint32_t>(p.layers.size()));
    for (const EmberLayerLayout& layer : p.layers) Layer(out, layer, version);
    out.String(p.name);
    for (float c : p.colour) out.F32(c);
    out.Bool(p.uniform);
    out.I32(p.countA);
    // The second count exists only from 0x25000, like curve 13.
    if (version >= 0x25000) out.I32(p.countB);
    out.Bool(p.inward);
    out.Bool(p.outward);
    out.I32(p.emissionShape);
    out.U32(p.flags);
    Curves(out, p.curves, 17, 19, names);
    out.I32(p.spawnMoment);
    out.F32(p.extraValue);
}

// Before 0x28000 the frame count comes ahead of the name; from 0x28000 it comes after the external
// flag and only when the shape is not external.
void Shape(Bytes& out, const EmberShapeLayout& s, std::int32_t version) {
    if (version < 0x28000) out.U32(static_cast<std::uint32_t>(s.frames.size()));
    out.String(s.name);
    out.I32(s.id);
    if (version >= 0x28000) {
        out.U32(s.external ? 1 : 0);
        // The resource name is written only when the external word is 1.
        if (s.external) out.String(s.resource);
        if (!s.external) out.U32(static_cast<std::uint32_t>(s.frames.size()));
    }
    if (!s.external)
        for (const EmberFrameLayout& frame : s.frames) {
            out.U32(static_cast<std::uint32_t>(frame.bytes.size()));
            out.Raw(frame.bytes);
            out.F32(frame.width);
            out.F32(frame.height);
        }
    out.I32(s.loopCount);
    out.F32(s.framesPerSecond);
    // These flags are single bytes, not the four-byte Bool.
    out.U8(s.reverse);
    out.U8(s.pingPong);
    if (version >= 0x25000) out.U8(s.randomStart);
}

// Writes images, materials, objects and records, each as a count followed by its entries.
void Meshes(Bytes& out, const EmberFileLayout& layout) {
    out.U32(static_cast<std::uint32_t>(layout.images.size()));
    for (const EmberImageLayout& image : layout.images) {
        out.U32(image.id);
        out.String(image.name);
        out.U32(static_cast<std::uint32_t>(image.bytes.size()));
        out.Raw(image.bytes);
    }
    out.U32(static_cast<std::uint32_t>(layout.materials.size()));
    for (const EmberMaterialLayout& material : layout.materials) {
        out.U32(material.id);
        // Thirteen zero words stand before the two map slots.
        for (int i = 0; i < 13; ++i) out.U32(0);
        std::size_t next = 0;
        for (int m = 0; m < 2; ++m) {
            // A slot is filled from the next unused image id. Example: mapImages {7} with
            // secondMapOnly gives slot 0 false and slot 1 true with id 7. mapImages {7, 9} without
            // it fills both slots, 7 then 9.
            const bool present = next < material.mapImages.size() && !(m == 0 && material.secondMapOnly);
            out.Bool(present);
            if (!present) continue;
            for (int i = 0; i < 5; ++i) out.U32(0);
            out.U32(material.mapImages[next++]);
        }
    }
    out.U32(static_cast<std::uint32_t>(layout.objects.size()));
    for (const EmberObjectLayout& object : layout.objects) {
        out.U32(object.type);
        out.U32(object.id);
        out.String(object.name);
        // Twelve floats with 1 at positions 0, 5 and 10 and 0 elsewhere.
        for (int i = 0; i < 12; ++i) out.F32(i % 5 == 0 ? 1.0f : 0.0f);
        // Counts are in whole vertices (three floats), faces (three indices) and uv pairs (two
        // floats); the flat lists follow in full.
        out.U32(static_cast<std::uint32_t>(object.vertices.size() / 3));
        for (float v : object.vertices) out.F32(v);
        out.U32(static_cast<std::uint32_t>(object.faces.size() / 3));
        for (std::uint32_t index : object.faces) out.U32(index);
        out.U32(static_cast<std::uint32_t>(object.textureSets.size()));
        for (const EmberTextureSetLayout& set : object.textureSets) {
            out.U32(static_cast<std::uint32_t>(set.uv.size() / 2));
            for (float v : set.uv) out.F32(v);
            out.U32(static_cast<std::uint32_t>(set.faces.size() / 3));
            for (std::uint32_t index : set.faces) out.U32(index);
        }
        out.U32(object.materialId);
    }
    out.U32(static_cast<std::uint32_t>(layout.records.size()));
    for (const EmberRecordLayout& record : layout.records) {
        out.U32(record.id);
        out.U32(record.objectId);
        for (float s : record.scale) out.F32(s);
    }
}

}  // namespace

// A single key (0, value), not smoothed.
EmberCurveLayout FlatCurve(float value) { return EmberCurveLayout{{{0.0f, value}}, false}; }

const std::vector<std::string>& EmberLayerCurveNames() {
    // Indexes into this list are fixed by Layer; inserting or reordering names shifts which curve
    // is written where.
    static const std::vector<std::string> names = {"Life",
                                                   "Size",
                                                   "Spin",
                                                   "Velocity",
                                                   "Number",
                                                   "Opacity",
                                                   "MotionRand",
                                                   "LifeVar",
                                                   "SizeVar",
                                                   "NumberVar",
                                                   "MotionRandVar",
                                                   "VelocityVar",
                                                   "SizeOverLife",
                                                   "MotionRandOverLife",
                                                   "VelocityOverLife",
                                                   "SpinOverLife",
                                                   "Height",
                                                   "HeightVar",
                                                   "HeightOverLife",
                                                   "Weight",
                                                   "WeightOverLife",
                                                   "WeightVar",
                                                   "Wind",
                                                   "WindVar",
                                                   "WindOverLife",
                                                   "OpacityOverLife",
                                                   "OpacityVar",
                                                   "Reserved",
                                                   "ReservedVar",
                                                   "ReservedOverLife",
                                                   "PolarAngleA",
                                                   "PolarAngleB",
                                                   "Orbit",
                                                   "Attraction",
                                                   "VarCurveA",
                                                   "VarCurveB",
                                                   "OrbitOverLife",
                                                   "AttractionOverLife",
                                                   "SpinVar",
                                                   "MeshSpin",
                                                   "MeshSpinVar",
                                                   "MeshSpinOverLife"};
    return names;
}

const std::vector<std::string>& EmberPrototypeCurveNames() {
    // Prototype writes from this list by index, so the order must match the file.
    static const std::vector<std::string> names = {
        "LifeFactor",    "SizeFactor",       "NumberFactor", "SpinFactor",       "VelocityFactor",
        "OpacityFactor", "MotionRandFactor", "Direction",    "Spread",           "WeightFactor",
        "ParticleScale", "ShapeAngle",       "ShapeWidth",   "ShapeHeight",      "ColourMix",
        "WindFactor",    "ReservedFactor",   "OrbitFactor",  "AttractionFactor", "MeshSpinFactor"};
    return names;
}

std::string WriteEmber(const EmberFileLayout& layout) {
    Bytes out;
    // The fileId and version open every file; version also sets the layout of everything after it.
    out.U32(layout.fileId);
    out.I32(layout.version);
    // The mesh section comes first, before shapes and prototypes.
    Meshes(out, layout);
    out.U32(static_cast<std::uint32_t>(layout.shapes.size()));
    for (const EmberShapeLayout& shape : layout.shapes) Shape(out, shape, layout.version);
    out.U32(static_cast<std::uint32_t>(layout.prototypes.size()));
    for (const EmberPrototypeLayout& prototype : layout.prototypes) Prototype(out, prototype, layout.version);
    // A trailer of 13 zero words closes the file.
    for (int i = 0; i < 13; ++i) out.U32(0);
    return out.Str();
}

}  // namespace DataTools
