// The conversion benchmark: a 6000x4000 JPEG (quality 90) and the same picture as a
// 24-bit PNG turned into Paneltrove.bmp through `autoconv`, side by side in one run with
// references on the same file: for the JPEG `djpeg -bmp` and a direct libjpeg-turbo
// decode into bitmap rows (the least a JPEG to bitmap can take, below); for the PNG
// pngtopnm | ppmtobmp and gm. Each conversion runs in a process of its own, so that its
// wall time and its peak memory (largest resident set) are its own; the runs alternate,
// and the median of each is compared.
//
//   convert_bench [RUNS]       (default 7; pictures are made once in the current folder)
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ChildRun.h"

namespace {

using ConverterFunction = std::int16_t(char*, char*);

struct Measure {
    double seconds;
    long peakKb;
};

// Runs the program and measures it; a failure stops the benchmark.
Measure Run(const std::vector<std::string>& argv) {
    const pt::bench::ChildRun run = pt::bench::RunChildOrStop(argv);
    return {run.seconds, static_cast<long>(run.peakMb * 1024)};
}

Measure Shell(const std::string& line) {
    return Run({"/bin/sh", "-c", line});
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Series {
    const char* name;
    std::vector<std::string> argv;
    std::vector<double> seconds, peaks;
};

void Report(const char* picture, std::vector<Series>& series) {
    std::printf("\n%s\n", picture);
    const double ourTime = Median(series[0].seconds), ourPeak = Median(series[0].peaks);
    for (Series& s : series) {
        const double t = Median(s.seconds), m = Median(s.peaks);
        std::printf("  %-28s median %7.3f s   peak %8.1f MB", s.name, t, m / 1024);
        if (std::string(s.name).rfind("autoconv,", 0) == 0) {
            // Another picture through autoconv: its memory against the first reference's.
            std::printf("   memory/%s: %.2fx", series[1].name, m / Median(series[1].peaks));
        } else if (&s != &series[0]) {
            std::printf("   autoconv/this: time %.2fx, memory %.2fx", ourTime / t, ourPeak / m);
        }
        std::printf("\n");
    }
}

// The reference: libjpeg-turbo's standard decode, rows in blue-green-red order written
// each at its place in a bottom-up 24-bit bitmap, nothing else (no checks, no temporary
// file). 0 when done.
int DirectDecode(const char* source, const char* destination) {
    std::FILE* in = std::fopen(source, "rb");
    const int out = open(destination, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!in || out < 0) return 1;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, in);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    const std::uint32_t w = cinfo.output_width, h = cinfo.output_height;
    const std::uint32_t stride = (w * 3 + 3) & ~3u;
    std::uint8_t header[54] = {'B', 'M'};
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) header[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(2, 54 + stride * h);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    header[26] = 1;
    header[28] = 24;
    put32(34, stride * h);
    if (pwrite(out, header, sizeof header, 0) != sizeof header) return 1;
    std::vector<std::uint8_t> row(stride, 0);
    for (std::uint32_t y = 0; y < h; ++y) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        const off_t at = 54 + off_t{h - 1 - y} * stride;
        if (pwrite(out, row.data(), stride, at) != static_cast<ssize_t>(stride)) return 1;
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(in);
    return close(out) == 0 ? 0 : 1;
}

// The same JPEG with an EXIF orientation of 6 (turn a quarter right to show it), whose
// rows are columns of the stored picture: the one case decoded whole before it is written.
void TurnedCopy() {
    std::FILE* in = std::fopen("bench6000x4000.jpg", "rb");
    std::FILE* out = std::fopen("bench6000x4000-turned.jpg", "wb");
    if (!in || !out) std::exit(1);
    const unsigned char exif[] = {0xFF, 0xD8, 0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f',  0,    0, 'M',
                                  'M',  0,    42,   0,    0, 0,  8,   0,   1,   0x01, 0x12, 0, 3,
                                  0,    0,    0,    1,    0, 6,  0,   0,   0,   0,    0,    0};
    std::fwrite(exif, 1, sizeof exif, out);
    std::fseek(in, 2, SEEK_SET);  // past the start marker, written above
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        std::fwrite(buffer, 1, n, out);
    std::fclose(in);
    if (std::fclose(out) != 0) std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    // Child mode: one conversion through the library, as the changer calls it.
    if (argc == 4 && std::string(argv[1]) == "--autoconv") {
        void* lib = dlopen(PT_IMGCONV_PATH, RTLD_NOW | RTLD_LOCAL);
        auto* autoconv =
            lib ? reinterpret_cast<ConverterFunction*>(dlsym(lib, "autoconv")) : nullptr;
        if (!autoconv) return 2;
        return autoconv(argv[2], argv[3]) == 0 ? 0 : 1;
    }
    if (argc == 4 && std::string(argv[1]) == "--direct") return DirectDecode(argv[2], argv[3]);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = '\0';

    if (access("bench6000x4000.jpg", R_OK) != 0) {
        std::printf("making the pictures (once)...\n");
        Shell("gm convert -size 6000x4000 plasma:fractal -quality 90 bench6000x4000.jpg");
    }
    if (access("bench6000x4000rgb8.png", R_OK) != 0)
        Shell("gm convert bench6000x4000.jpg -depth 8 PNG24:bench6000x4000rgb8.png");
    if (access("bench6000x4000-turned.jpg", R_OK) != 0) TurnedCopy();

    std::vector<Series> jpeg = {
        {"autoconv", {self, "--autoconv", "bench6000x4000.jpg", "jpeg.bmp"}, {}, {}},
        {"djpeg -bmp",
         {"/usr/bin/djpeg", "-bmp", "-outfile", "djpeg.bmp", "bench6000x4000.jpg"},
         {},
         {}},
        {"libjpeg-turbo, direct", {self, "--direct", "bench6000x4000.jpg", "direct.bmp"}, {}, {}},
        {"autoconv, EXIF turned",
         {self, "--autoconv", "bench6000x4000-turned.jpg", "turned.bmp"},
         {},
         {}},
    };
    std::vector<Series> png = {
        {"autoconv", {self, "--autoconv", "bench6000x4000rgb8.png", "Paneltrove.bmp"}, {}, {}},
        {"pngtopnm | ppmtobmp",
         {"/bin/sh", "-c", "pngtopnm bench6000x4000rgb8.png | ppmtobmp > netpbm.bmp 2>/dev/null"},
         {},
         {}},
        {"gm convert", {"/usr/bin/gm", "convert", "bench6000x4000rgb8.png", "BMP3:gm.bmp"}, {}, {}},
    };
    for (int i = 0; i < runs; ++i) {
        for (auto* series : {&jpeg, &png}) {
            for (Series& s : *series) {
                const Measure m = Run(s.argv);
                s.seconds.push_back(m.seconds);
                s.peaks.push_back(static_cast<double>(m.peakKb));
            }
        }
    }
    std::printf("%d runs each, alternating", runs);
    Report("6000x4000 JPEG, quality 90:", jpeg);
    std::printf("  the pixels of autoconv's bitmap and djpeg's: %s\n",
                std::system("cmp -s -i 54 jpeg.bmp djpeg.bmp") == 0 ? "identical" : "DIFFERENT");
    Report("6000x4000 PNG, 24-bit:", png);
    return 0;
}
