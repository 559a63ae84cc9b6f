// The benchmark of the plain X11 desktop's step alone: the bitmap a converter wrote read
// back and drawn into the root window's pixmap (X11RootWallpaper::Set), on an Xvfb of
// 1920x1080 of its own, for bitmaps of 6000x4000 (a 24-megapixel picture), 2880x1620 (one to
// two times the screen), 1920x1080 (the screen's own size) and 16x16, each centred, tiled
// and stretched. The bitmaps are written once into the current folder, so they are read
// from the page cache, as the bitmap a run has just written is. Rounds interleave every
// case; the medians are reported.
//
//   x11_step_bench [RUNS] [--centred|--tiled|--stretched]   (default 15 rounds, all three)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/qt/desktop/X11RootWallpaper.h"
#include "tests/desktop/TestSession.h"

namespace {

// A 24-bit bottom-up bitmap as the converters write it, of a pattern that changes from
// pixel to pixel (so that no reduction or blend is trivial).
void WriteBitmap(const std::string& file, int width, int height) {
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t size = 54 + stride * static_cast<std::uint32_t>(height);
    std::uint8_t h[54] = {'B', 'M'};
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    h[26] = 1;
    h[28] = 24;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(h), sizeof h);
    std::vector<char> row(stride);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<char>(x * 7 + y);
            row[3 * x + 1] = static_cast<char>(x ^ y);
            row[3 * x + 2] = static_cast<char>((x * y) >> 5);
        }
        out.write(row.data(), stride);
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    using pt::qt::Placement;
    struct Place {
        const char* key;
        const char* name;
        Placement placement;
    };
    const Place all[] = {{"--centred", "centred", Placement::kCentred},
                         {"--tiled", "tiled", Placement::kTiled},
                         {"--stretched", "stretched", Placement::kStretched}};
    int runs = 15;
    std::vector<Place> places;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        bool known = false;
        for (const Place& p : all) {
            if (a == p.key) places.push_back(p), known = true;
        }
        if (!known && std::atoi(a.c_str()) > 0) runs = std::atoi(a.c_str()), known = true;
        if (!known) {
            std::fprintf(stderr, "usage: x11_step_bench [RUNS] [PLACEMENT...]\n");
            return 2;
        }
    }
    if (places.empty()) places.assign(std::begin(all), std::end(all));

    struct Size {
        int width, height;
        std::string file;
    };
    std::vector<Size> sizes = {{6000, 4000, {}}, {2880, 1620, {}}, {1920, 1080, {}}, {16, 16, {}}};
    for (Size& s : sizes) {
        s.file = "x11step" + std::to_string(s.width) + "x" + std::to_string(s.height) + ".bmp";
        if (std::ifstream(s.file).good()) continue;
        WriteBitmap(s.file, s.width, s.height);
    }
    pt::test::Xvfb xvfb(1920, 1080);
    pt::qt::X11RootWallpaper setter(xvfb.display());

    std::vector<std::vector<double>> seconds(places.size() * sizes.size());
    for (int round = -1; round < runs; ++round) {  // round -1: unmeasured, warms the cache
        for (std::size_t p = 0; p < places.size(); ++p) {
            for (std::size_t s = 0; s < sizes.size(); ++s) {
                const auto start = std::chrono::steady_clock::now();
                const pt::qt::SetterAnswer answer = setter.Set(sizes[s].file, places[p].placement);
                const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                if (!answer.accepted) {
                    std::fprintf(stderr, "refused: %s\n", answer.answer.c_str());
                    return 1;
                }
                if (round >= 0) seconds[p * sizes.size() + s].push_back(took.count());
            }
        }
    }
    std::printf("%d rounds, interleaved, on Xvfb 1920x1080; medians in ms\n", runs);
    std::printf("  %-10s", "");
    for (const Size& s : sizes)
        std::printf(" %11s", (std::to_string(s.width) + "x" + std::to_string(s.height)).c_str());
    std::printf("\n");
    for (std::size_t p = 0; p < places.size(); ++p) {
        std::printf("  %-10s", places[p].name);
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            std::printf(" %11.2f", Median(seconds[p * sizes.size() + s]) * 1000);
        }
        std::printf("\n");
    }
    return 0;
}
