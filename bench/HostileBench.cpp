// How long a hostile picture within the pixel limit keeps one run of the changer busy.
// Each picture goes through the conversion as a run makes it: up to three attempts, each
// the converter (fGif2Bmp for a GIF, autoconv for the others) and, for a JPG, PNG or GIF
// that it rejects, the picture conversion (Qt's reader, then GraphicsMagick), unless the
// converter found the picture damaged in its pixels. Each runs in
// a process of its own, so that its wall time and peak memory are its own. Prints each
// picture's time, status and peak, and the worst time.
//
//   hostile_bench [NAME...]    (default: every picture; they are made once in the current
//                               folder, about 4 GB, in two minutes or so)
#include <gif_lib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ChildRun.h"
#include "changer/Converters.h"
#include "changer/ImgAPI.h"
#include "codec/Codec.h"
#include "platform/qt/services/DlLibraryLoader.h"
#include "platform/qt/services/GmFallbackLoader.h"
#include "platform/qt/services/QtPictures.h"
#include "tests/converters/HostilePictures.h"

namespace {

using pt::testing::Bytes;

constexpr std::uint32_t kSide = 16384;  // kSide x kSide is the pixel limit
static_assert(std::uint64_t{kSide} * kSide == pt::codec::kMaxPixels);

bool Exists(const std::string& file) {
    return access(file.c_str(), R_OK) == 0;
}

void Shell(const std::string& line) {
    if (std::system(line.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", line.c_str());
        std::exit(1);
    }
}

void Jpeg(const std::string& file, const pt::testing::ProgressiveJpegOptions& options) {
    if (!Exists(file)) pt::testing::WriteBytes(file, pt::testing::ProgressiveJpeg(options));
}

// A GIF of the largest size, 256 colours in diagonal stripes, through giflib.
void LargestGif(const std::string& file) {
    if (Exists(file)) return;
    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                      static_cast<GifByteType>(i * 7)};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    std::vector<GifPixelType> line(kSide);
    bool ok = gif && EGifPutScreenDesc(gif, kSide, kSide, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, kSide, kSide, false, nullptr) == GIF_OK;
    for (std::uint32_t y = 0; ok && y < kSide; ++y) {
        for (std::uint32_t x = 0; x < kSide; ++x) line[x] = static_cast<GifPixelType>((x + y) / 64);
        ok = EGifPutLine(gif, line.data(), kSide) == GIF_OK;
    }
    GifFreeMapObject(map);
    if (!gif || EGifCloseFile(gif, &error) != GIF_OK || !ok) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        std::exit(1);
    }
}

// The PNG with the checksum of its pixel data's compressed stream broken, the chunk's
// own checksum fitting: whole in its structure, found damaged only at the end of the data.
void DamagedAtTheEnd(const std::string& from, const std::string& file) {
    if (Exists(file)) return;
    Bytes b = pt::testing::ReadBytes(from);
    std::size_t last = 0;  // the last IDAT chunk
    for (std::size_t at = 8; at + 12 <= b.size();) {
        const std::uint32_t length = b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
        if (std::memcmp(&b[at + 4], "IDAT", 4) == 0) last = at;
        at += 12 + std::size_t{length};
    }
    const std::uint32_t length = b[last] << 24 | b[last + 1] << 16 | b[last + 2] << 8 | b[last + 3];
    b[last + 8 + length - 1] ^= 0x5A;  // the stream's checksum ends the chunk's data
    const std::uint32_t crc = pt::testing::ChunkCrc(&b[last + 4], 4 + std::size_t{length});
    for (int i = 0; i < 4; ++i)
        b[last + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    pt::testing::WriteBytes(file, b);
}

void PutChunk(std::FILE* f, const char* type, const std::uint8_t* data, std::size_t n) {
    std::uint8_t h[8] = {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                         static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
    std::memcpy(h + 4, type, 4);
    uLong crc = crc32(crc32(0, nullptr, 0), h + 4, 4);
    if (n > 0) crc = crc32(crc, data, static_cast<uInt>(n));  // a null `data` gives 0
    const std::uint8_t c[4] = {static_cast<std::uint8_t>(crc >> 24),
                               static_cast<std::uint8_t>(crc >> 16),
                               static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)};
    std::fwrite(h, 1, 8, f);
    std::fwrite(data, 1, n, f);
    std::fwrite(c, 1, 4, f);
}

// A PNG of the largest size in its widest coding (16-bit red, green, blue and alpha: 8
// bytes a pixel, 2 GB of rows) made of bytes that deflate codes one by one, the slowest
// data to inflate; the stream's checksum is broken, the chunk's own fits.
void WidestDamagedPng(const std::string& file) {
    if (Exists(file)) return;
    std::printf("making %s (once)...\n", file.c_str());
    std::fflush(stdout);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) std::exit(1);
    std::fwrite("\x89PNG\r\n\x1a\n", 1, 8, f);
    const std::uint8_t ihdr[13] = {0, 0, kSide >> 8, 0, 0, 0, kSide >> 8, 0, 16, 6, 0, 0, 0};
    PutChunk(f, "IHDR", ihdr, sizeof ihdr);
    z_stream z{};
    deflateInit(&z, 1);
    std::vector<std::uint8_t> row(1 + std::size_t{kSide} * 8), out(1 << 20);
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    for (std::uint32_t y = 0; y <= kSide; ++y) {
        const bool last = y == kSide;
        if (!last) {
            row[0] = 0;
            for (std::size_t i = 1; i < row.size(); ++i) {
                x ^= x << 13;
                x ^= x >> 7;
                x ^= x << 17;
                row[i] = static_cast<std::uint8_t>(x >> 58);
            }
            z.next_in = row.data();
            z.avail_in = static_cast<uInt>(row.size());
        }
        for (;;) {
            const int r = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (z.avail_out == 0) {
                PutChunk(f, "IDAT", out.data(), out.size());
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                continue;
            }
            if (!last || r == Z_STREAM_END) break;
        }
    }
    const std::size_t tail = out.size() - z.avail_out;  // ends with the stream's checksum
    if (tail == 0) std::exit(1);
    out[tail - 1] ^= 0x5A;
    PutChunk(f, "IDAT", out.data(), tail);
    deflateEnd(&z);
    PutChunk(f, "IEND", nullptr, 0);
    if (std::fclose(f) != 0) std::exit(1);
}

void Cut(const std::string& from, const std::string& file, double share) {
    if (Exists(file)) return;
    const Bytes b = pt::testing::ReadBytes(from);
    pt::testing::WriteBytes(file,
                            pt::testing::CutAt(b, static_cast<std::size_t>(b.size() * share)));
}

struct Picture {
    const char* name;  // the file, whose extension chooses the converter as in a run
    const char* what;
};

// The limit's scans at the largest size.
constexpr std::uint32_t kLimitScans =
    static_cast<std::uint32_t>(pt::codec::kMaxScanPixels / pt::codec::kMaxPixels);

const std::vector<Picture> kPictures = {
    {"scans1000.jpg", "progressive JPEG 16384x16384, 1,000 nearly empty scans"},
    {"scans8000.jpg", "progressive JPEG 16384x16384, 8,000 nearly empty scans"},
    {"scanlimit.jpg", "progressive JPEG 16384x16384, as many scans as the limit allows"},
    {"scanlimit-fails.jpg", "the same, failing only at its last scan: every loader decodes it"},
    {"smallscans-fails.jpg", "progressive JPEG 1024x1024, the limit's 8,192 scans, failing last"},
    {"largest.jpg", "baseline JPEG 16384x16384, quality 90"},
    {"largest.png", "PNG 16384x16384, 24-bit"},
    {"largest-damaged.png", "the same, damaged at the end of its data: every loader decodes it"},
    {"largest-cut.png", "the same, cut at 60%"},
    {"widest-damaged.png", "PNG 16384x16384, 16-bit RGBA, damaged at the end of its data"},
    {"largest.gif", "GIF 16384x16384, 256 colours"},
    {"largest-cut.gif", "the same, cut at 60%"},
};

void MakePictures() {
    Jpeg("scans1000.jpg", {kSide, kSide, 1000});
    Jpeg("scans8000.jpg", {kSide, kSide, 8000});
    Jpeg("scanlimit.jpg", {kSide, kSide, kLimitScans});
    Jpeg("scanlimit-fails.jpg", {kSide, kSide, kLimitScans, true});
    Jpeg("smallscans-fails.jpg",
         {1024, 1024, static_cast<std::uint32_t>(pt::codec::kMaxScanPixels >> 20), true});
    if (!Exists("largest.png")) {
        std::printf("making the largest pictures (once)...\n");
        std::fflush(stdout);
        Shell(
            "gm convert -size 16384x16384 gradient:red-blue +noise Gaussian -depth 8"
            " PNG24:largest.png");
    }
    if (!Exists("largest.jpg")) Shell("gm convert largest.png -quality 90 largest.jpg");
    DamagedAtTheEnd("largest.png", "largest-damaged.png");
    Cut("largest.png", "largest-cut.png", 0.6);
    WidestDamagedPng("widest-damaged.png");
    LargestGif("largest.gif");
    Cut("largest.gif", "largest-cut.gif", 0.6);
}

// Child: the conversion of one picture as a run makes it; exits with its last status.
int Convert(const std::string& file) {
    pt::qt::DlLibraryLoader loader;
    pt::LazyFunction<pt::ConverterFunction> autoconv{loader, PT_IMGCONV_PATH, "autoconv"};
    pt::LazyFunction<pt::ConverterFunction> gif2bmp{loader, PT_GIF2BMP_PATH, "fGif2Bmp"};
    pt::qt::QtPictureFiles files;
    pt::qt::GmFallbackLoader gdiplus;
    pt::qt::QtPictureFactory factory;
    pt::qt::QtImageBox box;
    pt::ImgAPI img{{files, gdiplus, factory}};
    const std::string ext = file.substr(file.size() - 4);
    const bool fallback = ext == ".png" || ext == ".jpg" || ext == ".gif";
    std::int16_t status = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string source = file, destination = "Paneltrove.bmp";
        status = pt::CallConverter(ext == ".gif" ? gif2bmp : autoconv, source, destination);
        // A picture the converter found damaged in its pixels goes to no other loader.
        if (status != 0 && fallback)
            status = status == pt::kConverterFoundDamage
                         ? img.RefuseDamagedPicture()
                         : img.ConvertPictureToBitmap(box, source, destination);
        if (status == 0) break;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--convert") return Convert(argv[2]);
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = '\0';
    MakePictures();

    double worst = 0;
    const char* worstName = "";
    for (const Picture& p : kPictures) {
        bool chosen = argc == 1;
        for (int i = 1; i < argc; ++i) chosen = chosen || std::string(argv[i]) == p.name;
        if (!chosen) continue;
        const pt::bench::ChildRun run = pt::bench::RunChild({self, "--convert", p.name});
        const double seconds = run.seconds;
        std::printf("%8.2f s  status %3d  peak %6.0f MB  %-22s %s\n", seconds, run.status,
                    run.peakMb, p.name, p.what);
        std::fflush(stdout);
        if (seconds > worst) {
            worst = seconds;
            worstName = p.name;
        }
    }
    std::printf("worst: %.2f s (%s)\n", worst, worstName);
    return 0;
}
