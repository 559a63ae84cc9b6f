#include "codec/tiff/TiffDecoder.h"

#include <sys/types.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "codec/Samples.h"

namespace pt::codec {

namespace {

// The most a strip read whole may take; larger strips are read row by row.
constexpr std::uint64_t kMaxStripBytes = std::uint64_t{4} << 20;
// The most a row of tiles may take (tiles cannot be read row by row): larger ones go to
// another reader.
constexpr std::uint64_t kMaxTileRowBytes = std::uint64_t{64} << 20;

// libtiff reads the file through these, never mapping it: a mapped file's pages would
// count towards the process's memory as they are read.
tmsize_t ReadProc(thandle_t file, void* buffer, tmsize_t size) {
    if (size <= 0) return 0;
    return static_cast<tmsize_t>(
        std::fread(buffer, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(file)));
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t SeekProc(thandle_t file, toff_t offset, int whence) {
    auto* f = static_cast<std::FILE*>(file);
    if (offset > static_cast<toff_t>(INT64_MAX)) return static_cast<toff_t>(-1);
    if (fseeko(f, static_cast<off_t>(offset), whence) != 0) return static_cast<toff_t>(-1);
    return static_cast<toff_t>(ftello(f));
}

int CloseProc(thandle_t) {
    return 0;
}

toff_t SizeProc(thandle_t file) {
    auto* f = static_cast<std::FILE*>(file);
    const off_t at = ftello(f);
    if (at < 0 || fseeko(f, 0, SEEK_END) != 0) return 0;
    const off_t size = ftello(f);
    fseeko(f, at, SEEK_SET);
    return size < 0 ? 0 : static_cast<toff_t>(size);
}

int MapProc(thandle_t, void**, toff_t*) {
    return 0;
}

void UnmapProc(thandle_t, void*, toff_t) {}

// Errors are remembered (the flag in user_data), warnings passed over; neither is printed.
int Error(TIFF*, void* failed, const char*, const char*, va_list) {
    *static_cast<bool*>(failed) = true;
    return 1;
}

int Warning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

std::uint16_t Load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// How the samples of a pixel become blue, green and red.
enum class Layout {
    kGrey8,
    kGrey16,
    kPalette8,  // also 8-bit grey where white is zero: a table of 256 colours
    kRgb8,
    kRgb16,
    kRgba8,      // laid over black
    kRgbaAssoc,  // premultiplied in the file: taken as it stands
};

struct Pixels {
    Layout layout = Layout::kRgb8;
    unsigned bytes = 3;               // of one pixel in the file
    std::uint8_t table[256][3] = {};  // kPalette8: blue, green, red
};

// `n` pixels of red, green, blue (and with kStep 4 a sample passed over) as blue, green, red.
template <unsigned kStep>
void SwapRedBlue(const std::uint8_t* src, std::uint32_t n, std::uint8_t* dst) {
    for (std::uint32_t x = 0; x < n; ++x, src += kStep, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

// `n` pixels of the file's samples at `src` as blue, green and red at `dst`.
void Convert(const Pixels& p, const std::uint8_t* src, std::uint32_t n, std::uint8_t* dst) {
    switch (p.layout) {
        case Layout::kGrey8:
            for (std::uint32_t x = 0; x < n; ++x, dst += 3) dst[0] = dst[1] = dst[2] = src[x];
            return;
        case Layout::kGrey16:
            for (std::uint32_t x = 0; x < n; ++x, dst += 3) {
                dst[0] = dst[1] = dst[2] = To8(Load16(src + 2 * x));
            }
            return;
        case Layout::kPalette8:
            for (std::uint32_t x = 0; x < n; ++x, dst += 3) std::memcpy(dst, p.table[src[x]], 3);
            return;
        case Layout::kRgb8:
            return SwapRedBlue<3>(src, n, dst);
        case Layout::kRgb16:
            for (std::uint32_t x = 0; x < n; ++x, src += 6, dst += 3) {
                dst[0] = To8(Load16(src + 4));
                dst[1] = To8(Load16(src + 2));
                dst[2] = To8(Load16(src));
            }
            return;
        case Layout::kRgba8:
            for (std::uint32_t x = 0; x < n; ++x, src += 4, dst += 3) {
                dst[0] = Over(src[2], src[3]);
                dst[1] = Over(src[1], src[3]);
                dst[2] = Over(src[0], src[3]);
            }
            return;
        case Layout::kRgbaAssoc:
            return SwapRedBlue<4>(src, n, dst);
    }
}

// The layout of the first directory, false for one left to another reader.
bool TellLayout(TIFF* tiff, Pixels& p) {
    std::uint16_t bits = 0, samples = 0, format = 0, planar = 0, photometric = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation);
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (orientation != ORIENTATION_TOPLEFT || format != SAMPLEFORMAT_UINT ||
        (bits != 8 && bits != 16) || !TIFFIsCODECConfigured(compression)) {
        return false;
    }
    if (samples == 1) {
        if (photometric == PHOTOMETRIC_MINISBLACK) {
            p.layout = bits == 8 ? Layout::kGrey8 : Layout::kGrey16;
        } else if (bits == 8 && photometric == PHOTOMETRIC_MINISWHITE) {
            p.layout = Layout::kPalette8;
            for (unsigned i = 0; i < 256; ++i) {
                std::memset(p.table[i], static_cast<int>(255 - i), 3);
            }
        } else if (bits == 8 && photometric == PHOTOMETRIC_PALETTE) {
            std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
            if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green ||
                !blue) {
                return false;
            }
            p.layout = Layout::kPalette8;
            for (unsigned i = 0; i < 256; ++i) {
                p.table[i][0] = static_cast<std::uint8_t>(blue[i] >> 8);
                p.table[i][1] = static_cast<std::uint8_t>(green[i] >> 8);
                p.table[i][2] = static_cast<std::uint8_t>(red[i] >> 8);
            }
        } else {
            return false;
        }
        p.bytes = bits / 8;
        return true;
    }
    if (photometric != PHOTOMETRIC_RGB || planar != PLANARCONFIG_CONTIG) return false;
    if (samples == 3) {
        p.layout = bits == 8 ? Layout::kRgb8 : Layout::kRgb16;
        p.bytes = 3 * bits / 8;
        return true;
    }
    std::uint16_t extras = 0;
    std::uint16_t* kinds = nullptr;
    if (samples != 4 || bits != 8 || !TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extras, &kinds) ||
        extras != 1 || !kinds || kinds[0] > EXTRASAMPLE_UNASSALPHA) {
        return false;
    }
    // An alpha of no stated kind is taken for one that is not premultiplied.
    p.layout = kinds[0] == EXTRASAMPLE_ASSOCALPHA ? Layout::kRgbaAssoc : Layout::kRgba8;
    p.bytes = 4;
    return true;
}

// One decoding: the open file and the band of raw samples.
class Decoder {
public:
    explicit Decoder(ImageSink& out) : out_(out) {}
    ~Decoder() {
        if (tiff_) TIFFClose(tiff_);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    Status Run(std::FILE* file);

private:
    Status Strips();
    Status Rows();
    Status Tiles();
    bool Allocate(std::uint64_t bytes);

    ImageSink& out_;
    TIFF* tiff_ = nullptr;
    bool failed_ = false;  // libtiff reported an error
    Pixels pixels_;
    std::uint32_t width_ = 0, height_ = 0;
    std::vector<std::uint8_t> band_;
};

bool Decoder::Allocate(std::uint64_t bytes) {
    try {
        band_.resize(static_cast<std::size_t>(bytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

Status Decoder::Run(std::FILE* file) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return kTooLarge;
    TIFFOpenOptionsSetErrorHandlerExtR(options, Error, &failed_);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Warning, nullptr);
    tiff_ = TIFFClientOpenExt("picture", "r", file, ReadProc, WriteProc, SeekProc, CloseProc,
                              SizeProc, MapProc, UnmapProc, options);
    TIFFOpenOptionsFree(options);
    if (!tiff_) return kUnreadable;
    if (!TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &width_) ||
        !TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &height_)) {
        return kUnreadable;
    }
    if (Status s = CheckDimensions(width_, height_); s != kOk) return s;
    if (!TellLayout(tiff_, pixels_)) return kUnsupported;
    failed_ = false;  // what the directory's reading reported was only passed over
    if (TIFFIsTiled(tiff_)) return Tiles();
    const std::uint64_t rowBytes = std::uint64_t{width_} * pixels_.bytes;
    if (TIFFScanlineSize64(tiff_) != rowBytes) return kUnsupported;
    return TIFFStripSize64(tiff_) <= kMaxStripBytes ? Strips() : Rows();
}

// A strip at a time, straight into the band (uncompressed data is read into it as it
// stands in the file).
Status Decoder::Strips() {
    const std::uint64_t rowBytes = std::uint64_t{width_} * pixels_.bytes;
    std::uint32_t perStrip = 0;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_ROWSPERSTRIP, &perStrip);
    perStrip = std::clamp<std::uint32_t>(perStrip, 1, height_);
    const tmsize_t stripBytes = TIFFStripSize(tiff_);
    if (stripBytes <= 0 || static_cast<std::uint64_t>(stripBytes) < rowBytes * perStrip)
        return kUnsupported;
    if (Status s = out_.Begin(width_, height_); s != kOk) return s;
    if (!Allocate(static_cast<std::uint64_t>(stripBytes))) return kTooLarge;
    for (std::uint32_t top = 0; top < height_; top += perStrip) {
        const std::uint32_t rows = std::min(perStrip, height_ - top);
        const tmsize_t got =
            TIFFReadEncodedStrip(tiff_, TIFFComputeStrip(tiff_, top, 0), band_.data(), stripBytes);
        if (got < 0 || static_cast<std::uint64_t>(got) < rowBytes * rows || failed_)
            return kDamaged;
        for (std::uint32_t i = 0; i < rows; ++i) {
            Convert(pixels_, band_.data() + i * rowBytes, width_, out_.Row());
            if (Status s = out_.PutRow(top + i); s != kOk) return s;
        }
    }
    return kOk;
}

// Row by row, for strips too large for the band: libtiff holds the strip's compressed
// data, never the whole picture.
Status Decoder::Rows() {
    if (Status s = out_.Begin(width_, height_); s != kOk) return s;
    if (!Allocate(std::uint64_t{width_} * pixels_.bytes)) return kTooLarge;
    for (std::uint32_t y = 0; y < height_; ++y) {
        if (TIFFReadScanline(tiff_, band_.data(), y, 0) < 0 || failed_) return kDamaged;
        Convert(pixels_, band_.data(), width_, out_.Row());
        if (Status s = out_.PutRow(y); s != kOk) return s;
    }
    return kOk;
}

// A row of tiles at a time.
Status Decoder::Tiles() {
    std::uint32_t tileWidth = 0, tileLength = 0;
    if (!TIFFGetField(tiff_, TIFFTAG_TILEWIDTH, &tileWidth) ||
        !TIFFGetField(tiff_, TIFFTAG_TILELENGTH, &tileLength) || tileWidth == 0 ||
        tileLength == 0 || tileWidth % 16 != 0 || tileLength % 16 != 0 ||
        tileWidth > kMaxTileRowBytes || tileLength > kMaxTileRowBytes) {
        return kUnsupported;
    }
    const std::uint64_t tileRow = std::uint64_t{tileWidth} * pixels_.bytes;
    const std::uint64_t tileBytes = tileRow * tileLength;
    const std::uint64_t across = (std::uint64_t{width_} + tileWidth - 1) / tileWidth;
    if (static_cast<std::uint64_t>(TIFFTileSize64(tiff_)) != tileBytes ||
        tileBytes > kMaxTileRowBytes || tileBytes * across > kMaxTileRowBytes) {
        return kUnsupported;
    }
    if (Status s = out_.Begin(width_, height_); s != kOk) return s;
    if (!Allocate(tileBytes * across)) return kTooLarge;
    for (std::uint32_t top = 0; top < height_; top += tileLength) {
        for (std::uint64_t i = 0; i < across; ++i) {
            const auto left = static_cast<std::uint32_t>(i * tileWidth);
            std::uint8_t* tile = band_.data() + i * tileBytes;
            const tmsize_t got = TIFFReadEncodedTile(tiff_, TIFFComputeTile(tiff_, left, top, 0, 0),
                                                     tile, static_cast<tmsize_t>(tileBytes));
            if (got < 0 || static_cast<std::uint64_t>(got) < tileBytes || failed_) return kDamaged;
        }
        const std::uint32_t rows = std::min(tileLength, height_ - top);
        for (std::uint32_t r = 0; r < rows; ++r) {
            std::uint8_t* row = out_.Row();
            for (std::uint64_t i = 0; i < across; ++i) {
                const auto left = static_cast<std::uint32_t>(i * tileWidth);
                const std::uint32_t n = std::min(tileWidth, width_ - left);
                Convert(pixels_, band_.data() + i * tileBytes + r * tileRow, n,
                        row + std::size_t{left} * 3);
            }
            if (Status s = out_.PutRow(top + r); s != kOk) return s;
        }
    }
    return kOk;
}

}  // namespace

Status DecodeTiff(std::FILE* file, ImageSink& out) {
    if (!file) return kUnreadable;
    Decoder decoder(out);
    return decoder.Run(file);
}

}  // namespace pt::codec
