/*
 * Checks the CPU copies of index and vertex buffers. Index width follows the count, and Fill
 * rejects values a 16-bit buffer cannot hold. The min and span range is cached behind rangeStale.
 * Vertex layout grows by a colour when enabled, colours are packed to and from ARGB, and copies
 * can change layout or usage. The helpers read raw bytes at vertex x stride + offset, the same
 * addressing Lock uses.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Color.h"
#include "engine/render/buffers/IndexBuffer_D3D8.h"
#include "engine/render/buffers/VertexBuffer_D3D8.h"

namespace {

using Halvorn::Color;
using Halvorn::IndexBuffer_D3D8;
using Halvorn::VertexBuffer;
using Halvorn::VertexBuffer_D3D8;

std::uint32_t ColorAt(const VertexBuffer& buffer, std::uint32_t vertex) {
    std::uint32_t value;
    // The colour is copied out byte-wise from its fixed offset in the vertex.
    std::memcpy(&value, buffer.vertices.get() + vertex * buffer.stride + VertexBuffer::kColorOffset, 4);
    return value;
}

std::vector<float> FloatsAt(const VertexBuffer& buffer, std::uint32_t vertex, std::uint32_t offset, int count) {
    std::vector<float> out(count);
    std::memcpy(out.data(), buffer.vertices.get() + vertex * buffer.stride + offset, count * sizeof(float));
    return out;
}

// Position, normal and u, v of vertex i: distinct values per vertex.
void WriteVertex(VertexBuffer& buffer, std::uint32_t i) {
    // Six floats of position and normal open every layout. The u, v pair goes at UvOffset, which
    // moves with the colour setting.
    const float geometry[6] = {1.0f + i, 2.0f + i, 3.0f + i, 0.0f, 0.0f, 1.0f};
    const float uv[2] = {0.25f * i, 0.5f * i};
    std::uint8_t* vertex = buffer.Lock(i, 1);
    std::memcpy(vertex, geometry, sizeof geometry);
    std::memcpy(vertex + buffer.UvOffset(), uv, sizeof uv);
    buffer.Unlock();
}

TEST(IndexBuffer, SixteenBitUpTo65535IndicesThirtyTwoBeyond) {
    const struct {
        std::uint32_t count;
        bool wide;
        std::uint32_t size;
    } cases[] = {{0, false, 2}, {6, false, 2}, {65535, false, 2}, {65536, true, 4}};
    for (const auto& c : cases) {
        IndexBuffer_D3D8 buffer(false, c.count);
        EXPECT_EQ(buffer.wide, c.wide) << c.count;
        EXPECT_EQ(buffer.indexSize, c.size) << c.count;
        EXPECT_EQ(buffer.usedCount, c.count);
        EXPECT_EQ(buffer.firstIndex, 0u);
        EXPECT_TRUE(buffer.rangeStale);
    }
}

TEST(IndexBuffer, NarrowBufferRefusesIndicesAbove65535AndAWideOneKeepsThem) {
    Halvorn::MessageManager* log =
        Halvorn::MessageManager::Instance(new Halvorn::MessageManager(L"Test", L"", L"", false, false));
    const std::uint32_t before[] = {7, 8, 9};
    const std::uint32_t values[] = {65535, 70000, 3};
    IndexBuffer_D3D8 narrow(false, 3);
    ASSERT_TRUE(narrow.Fill(3, before));
    // The whole fill is refused, not cut short: even the 65535 ahead of 70000 is not written, so
    // 7, 8, 9 remain.
    EXPECT_FALSE(narrow.Fill(3, values));
    ASSERT_EQ(log->GetMessages().size(), 1u);
    EXPECT_EQ(log->GetMessages()[0]->text, L"\nIndex 70000 does not fit a 16-bit index buffer!");
    EXPECT_EQ(log->GetMessages()[0]->kind, Halvorn::MessageManager::KindError);
    std::uint16_t stored16[3];
    std::memcpy(stored16, narrow.indices.get(), sizeof stored16);
    EXPECT_EQ(stored16[0], 7);
    EXPECT_EQ(stored16[1], 8);
    EXPECT_EQ(stored16[2], 9);
    // A refused fill does not leave the buffer locked.
    EXPECT_FALSE(narrow.locked);

    const std::uint32_t largest[] = {65535, 0, 3};
    // 65535 is the largest index a narrow buffer accepts.
    EXPECT_TRUE(narrow.Fill(3, largest));
    std::memcpy(stored16, narrow.indices.get(), sizeof stored16);
    EXPECT_EQ(stored16[0], 65535);
    EXPECT_EQ(stored16[2], 3);

    // A count of 70001 makes the buffer wide, so 70000 is kept and no second message is logged.
    IndexBuffer_D3D8 wide(false, 70001);
    EXPECT_TRUE(wide.Fill(3, values));
    std::uint32_t stored32[3];
    std::memcpy(stored32, wide.indices.get(), sizeof stored32);
    EXPECT_EQ(stored32[0], 65535u);
    EXPECT_EQ(stored32[1], 70000u);
    EXPECT_EQ(stored32[2], 3u);
    EXPECT_EQ(log->GetMessages().size(), 1u);
}

TEST(IndexBuffer, RangeCoversTheIndicesInUse) {
    const struct {
        std::vector<std::uint32_t> indices;
        std::uint32_t used;
        std::uint32_t minIndex, span;
    } cases[] = {
        {{5, 9, 7}, 3, 5, 5},
        {{5, 9, 7}, 0, 0, 0},
        {{5, 9, 7, 100}, 3, 5, 5},  // an index past usedCount does not count
        {{65535, 0}, 2, 0, 65536},  // narrow indices read unsigned
    };
    // The range is min to max inclusive: 5..9 gives span 5. A used count of 0 gives 0 and 0. The
    // narrow pair 65535 and 0 spans 65536, which holds only if indices read unsigned.
    for (const auto& c : cases) {
        IndexBuffer_D3D8 buffer(false, static_cast<std::uint32_t>(c.indices.size()));
        buffer.Fill(static_cast<std::uint32_t>(c.indices.size()), c.indices.data());
        // Changing the used count after the fill leaves the range stale until UpdateRange.
        buffer.usedCount = c.used;
        EXPECT_TRUE(buffer.rangeStale);
        buffer.UpdateRange();
        EXPECT_FALSE(buffer.rangeStale);
        EXPECT_EQ(buffer.minIndex, c.minIndex);
        EXPECT_EQ(buffer.indexSpan, c.span);
    }

    IndexBuffer_D3D8 wide(false, 70000);
    std::vector<std::uint32_t> values(70000, 69000);
    // One outlier at 70500 among 69000s gives span 70500 - 69000 + 1 = 1501.
    values[12] = 70500;
    wide.Fill(70000, values.data());
    wide.UpdateRange();
    EXPECT_EQ(wide.minIndex, 69000u);
    EXPECT_EQ(wide.indexSpan, 1501u);
}

TEST(IndexBuffer, CopiesKeepEveryFieldAndIndexWithTheirOwnUsageHint) {
    const std::uint32_t values[] = {4, 2, 8, 6};
    IndexBuffer_D3D8 source(true, 4);
    source.Fill(4, values);
    source.usedCount = 3;
    source.firstIndex = 1;
    source.UpdateRange();

    // The first argument sets the copy's own usage, so a dynamic source gives a static copy.
    IndexBuffer_D3D8 copy(false, source);
    EXPECT_FALSE(copy.dynamic);
    EXPECT_EQ(copy.wide, source.wide);
    EXPECT_EQ(copy.indexCount, 4u);
    EXPECT_EQ(copy.usedCount, 3u);
    EXPECT_EQ(copy.firstIndex, 1u);
    EXPECT_TRUE(copy.rangeStale);  // the copy went through a lock
    EXPECT_FALSE(copy.locked);
    // Eight bytes are the four 16-bit indices.
    EXPECT_EQ(std::memcmp(copy.indices.get(), source.indices.get(), 8), 0);
    copy.UpdateRange();
    // The range covers usedCount indices from firstIndex: 2, 8, 6 give min 2 and span 8 - 2 + 1 =
    // 7.
    EXPECT_EQ(copy.minIndex, 2u);
    EXPECT_EQ(copy.indexSpan, 7u);
}

TEST(VertexBuffer, LayoutAndNewBuffersStartOpaqueWhite) {
    VertexBuffer_D3D8 colored(false, true, 3);
    // A stride of 36 with colours and 32 without: the colour takes four bytes.
    EXPECT_EQ(colored.stride, 36);
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(ColorAt(colored, i), 0xFFFFFFFFu);
    EXPECT_FALSE(colored.locked);
    VertexBuffer_D3D8 plain(true, false, 3);
    EXPECT_EQ(plain.stride, 32);
    EXPECT_TRUE(plain.dynamic);

    std::uint8_t* third = colored.Lock(2, 1);
    // With stride 36, vertex 2 starts 72 bytes in.
    EXPECT_EQ(third, colored.vertices.get() + 72);
    EXPECT_TRUE(colored.locked);
    EXPECT_EQ(colored.lockStart, 2u);
    EXPECT_EQ(colored.lockCount, 1u);
}

TEST(VertexBuffer, ColorConversions) {
    VertexBuffer_D3D8 buffer(false, true, 1);
    // Channels are clamped to 0..1 and rounded, packed as ARGB: alpha 0.25 gives 0x40, red 1.2
    // gives 0xFF, green 0.5 gives 0x80, blue -1 gives 0. Blue 0.999 rounds up to 0xFF.
    EXPECT_EQ(buffer.FromColor(Color{1.2f, 0.5f, -1.0f, 0.25f}), 0x40FF8000u);
    EXPECT_EQ(buffer.FromColor(Color{1.0f, 0.0f, 0.999f, 1.0f}), 0xFFFF00FFu);

    const Color c = buffer.ToColor(0x80FF0000u);
    // Each byte is scaled by 0.003921569 back to a channel.
    EXPECT_FLOAT_EQ(c.r, 1.0f * 255 * 0.003921569f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 128 * 0.003921569f);

    // Only the top byte changes: alpha 1.0 gives 0xFF and 0.5 gives 0x80.
    EXPECT_EQ(buffer.SetColorAlpha(0x12345678u, 1.0f), 0xFF345678u);
    EXPECT_EQ(buffer.SetColorAlpha(0x12345678u, 0.5f), 0x80345678u);
}

TEST(VertexBuffer, DiffuseColorAndAlphaReachEveryVertexOnlyWithColors) {
    VertexBuffer_D3D8 colored(false, true, 4);
    // Red, then alpha 0.5, leaves 0x80FF0000 on every vertex.
    colored.SetDiffuseColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
    colored.ApplyAlpha(0.5f);
    for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(ColorAt(colored, i), 0x80FF0000u);

    VertexBuffer_D3D8 plain(false, false, 4);
    // A 0xAB fill shows that neither call writes a byte when the buffer has no colours.
    std::memset(plain.vertices.get(), 0xAB, 4 * plain.stride);
    plain.SetDiffuseColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
    plain.ApplyAlpha(0.5f);
    const std::vector<std::uint8_t> untouched(4 * plain.stride, 0xAB);
    EXPECT_EQ(std::memcmp(plain.vertices.get(), untouched.data(), untouched.size()), 0);
}

TEST(VertexBuffer, CopiesKeepVerticesAndConvertTheColorSetting) {
    for (const bool sourceColors : {false, true}) {
        VertexBuffer_D3D8 source(true, sourceColors, 3);
        for (std::uint32_t i = 0; i < 3; ++i) WriteVertex(source, i);
        if (sourceColors) source.SetDiffuseColor(Color{0.0f, 1.0f, 0.0f, 0.5f});

        // The cast picks the constructor taking the base buffer, which keeps the source's usage
        // and colour setting.
        VertexBuffer_D3D8 exact(static_cast<const VertexBuffer&>(source));
        EXPECT_EQ(exact.dynamic, true);
        EXPECT_EQ(exact.colors, sourceColors);
        EXPECT_EQ(std::memcmp(exact.vertices.get(), source.vertices.get(), 3 * source.stride), 0);

        for (const bool targetColors : {false, true}) {
            // Geometry and u, v are compared at each layout's own offsets. A coloured target keeps
            // the source's 0x8000FF00, or gets opaque white when the source has no colours.
            VertexBuffer_D3D8 converted(false, targetColors, source);
            SCOPED_TRACE(testing::Message() << sourceColors << " -> " << targetColors);
            EXPECT_EQ(converted.vertexCount, 3u);
            EXPECT_EQ(converted.stride, targetColors ? 36 : 32);
            EXPECT_FALSE(converted.locked);
            for (std::uint32_t i = 0; i < 3; ++i) {
                EXPECT_EQ(FloatsAt(converted, i, 0, 6), FloatsAt(source, i, 0, 6));
                EXPECT_EQ(FloatsAt(converted, i, converted.UvOffset(), 2), FloatsAt(source, i, source.UvOffset(), 2));
                if (targetColors) {
                    EXPECT_EQ(ColorAt(converted, i), sourceColors ? 0x8000FF00u : 0xFFFFFFFFu);
                }
            }
        }
    }
}

}  // namespace
