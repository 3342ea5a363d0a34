// The screen blur's filter on the 512 x 256 picture it always works on, by radius. Two baselines
// run beside it on the same picture: the same kernel with a table of 256 × (r + 1)² quotients, made
// before the timing, in place of the filter's multiply-and-shift division (StackBlurTable; equal
// output), and a plain copy of the picture's bytes, the floor of any pass over it (CopyPicture).
// The filter's cost should stay flat across radii and not exceed the table's.
// Run from a Release build: build/bench/bench/bench_screen_blur.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/image/Image.h"
#include "scenetools/effects/screen/StackBlur.h"

namespace {

constexpr std::uint32_t kWidth = 512;
constexpr std::uint32_t kHeight = 256;

void Fill(Halvorn::Image& picture) {
    picture.Create(kWidth, kHeight, 32, true);
    std::uint32_t x = 12345;
    for (std::uint32_t i = 0; i < picture.size; ++i) {
        x = x * 1664525u + 1013904223u;
        picture.data[i] = static_cast<std::uint8_t>(x >> 24);
    }
}

// Every weighted sum of radius r divided by (r + 1)²; made once per radius, as an implementation
// that blurs every frame would keep it.
std::vector<std::uint8_t> QuotientTable(int r) {
    const int divisor = (r + 1) * (r + 1);
    std::vector<std::uint8_t> table(static_cast<std::size_t>(256) * divisor);
    for (std::size_t s = 0; s < table.size(); ++s) table[s] = static_cast<std::uint8_t>(s / divisor);
    return table;
}

// The kernel with a quotient table, one channel plane at a time, each line's sums started at its
// edge and slid along it.
void TableBlur(Halvorn::Image& picture, int r, const std::vector<std::uint8_t>& table, std::vector<int>& planes,
               std::vector<int>& line) {
    const int w = static_cast<int>(picture.width);
    const int h = static_cast<int>(picture.height);
    planes.resize(static_cast<std::size_t>(w) * h * 3);
    const auto pass = [&](int n, int count, auto read, auto write) {
        line.resize(static_cast<std::size_t>(n));
        for (int k = 0; k < count; ++k) {
            for (int i = 0; i < n; ++i) line[i] = read(k, i);
            int weighted = 0, out = 0, in = 0;
            out = line[0] * (r + 1);
            weighted = line[0] * (r + 1) * (r + 2) / 2;
            for (int i = 1; i <= r; ++i) {
                const int v = line[std::min(i, n - 1)];
                in += v;
                weighted += v * (r + 1 - i);
            }
            for (int i = 0; i < n; ++i) {
                write(k, i, table[weighted]);
                const int entering = line[std::min(i + r + 1, n - 1)];
                const int next = line[std::min(i + 1, n - 1)];
                weighted += in + entering - out;
                out += next - line[std::max(i - r, 0)];
                in += entering - next;
            }
        }
    };
    for (int c = 0; c < 3; ++c) {
        int* plane = planes.data() + static_cast<std::size_t>(c) * w * h;
        pass(
            w, h, [&](int y, int x) { return int{picture.data[(static_cast<std::size_t>(y) * w + x) * 4 + c]}; },
            [&](int y, int x, int v) { plane[y * w + x] = v; });
        pass(
            h, w, [&](int x, int y) { return plane[y * w + x]; },
            [&](int x, int y, int v) {
                picture.data[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<std::uint8_t>(v);
            });
    }
    for (std::uint32_t i = 3; i < picture.size; i += 4) picture.data[i] = 255;
}

void BM_StackBlur(benchmark::State& state) {
    Halvorn::Image source;
    Fill(source);
    Halvorn::Image picture;
    picture.Create(kWidth, kHeight, 32, true);
    for (auto _ : state) {
        std::memcpy(picture.data, source.data, source.size);
        SceneTools::StackBlur(picture, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(picture.data);
    }
}
BENCHMARK(BM_StackBlur)->Arg(1)->Arg(16)->Arg(64)->Arg(254)->Unit(benchmark::kMillisecond);

void BM_StackBlurTable(benchmark::State& state) {
    Halvorn::Image source;
    Fill(source);
    Halvorn::Image picture;
    picture.Create(kWidth, kHeight, 32, true);
    const std::vector<std::uint8_t> table = QuotientTable(static_cast<int>(state.range(0)));
    std::vector<int> planes, line;
    // A baseline that computed something else would compare nothing.
    Halvorn::Image check;
    Fill(check);
    SceneTools::StackBlur(check, static_cast<int>(state.range(0)));
    std::memcpy(picture.data, source.data, source.size);
    TableBlur(picture, static_cast<int>(state.range(0)), table, planes, line);
    if (std::memcmp(check.data, picture.data, check.size) != 0) state.SkipWithError("outputs differ");
    for (auto _ : state) {
        std::memcpy(picture.data, source.data, source.size);
        TableBlur(picture, static_cast<int>(state.range(0)), table, planes, line);
        benchmark::DoNotOptimize(picture.data);
    }
}
BENCHMARK(BM_StackBlurTable)->Arg(1)->Arg(16)->Arg(64)->Arg(254)->Unit(benchmark::kMillisecond);

void BM_CopyPicture(benchmark::State& state) {
    Halvorn::Image source;
    Fill(source);
    Halvorn::Image picture;
    picture.Create(kWidth, kHeight, 32, true);
    for (auto _ : state) {
        std::memcpy(picture.data, source.data, source.size);
        benchmark::DoNotOptimize(picture.data);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyPicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
