#include "codec/png/PngDecoder.h"

#include <png.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "codec/Samples.h"

namespace pt::codec {

namespace {

[[noreturn]] void Error(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Warnings go nowhere, but one: more rows in the compressed data than the header gives,
// which libpng passes over and the completeness check refuses as damage.
void Warning(png_structp png, png_const_charp message) {
    if (std::strstr(message, "Too much image data")) {
        *static_cast<bool*>(png_get_error_ptr(png)) = true;
    }
}

// One row of the decoded pixels (blue, green, red and, with `alpha`, alpha) into the
// sink's row.
void PutPixels(const std::uint8_t* src, std::uint32_t width, bool alpha, std::uint8_t* dst) {
    if (!alpha) {
        std::memcpy(dst, src, std::size_t{width} * 3);
        return;
    }
    for (std::uint32_t x = 0; x < width; ++x, src += 4, dst += 3) {
        dst[0] = Over(src[0], src[3]);
        dst[1] = Over(src[1], src[3]);
        dst[2] = Over(src[2], src[3]);
    }
}

// The same for samples of 16 bits (in the machine's byte order).
void PutPixels16(const std::uint8_t* bytes, std::uint32_t width, bool alpha, std::uint8_t* dst) {
    const auto* src = reinterpret_cast<const std::uint16_t*>(bytes);
    if (!alpha) {
        for (std::uint32_t x = 0; x < width; ++x, src += 3, dst += 3) {
            dst[0] = To8(src[0]);
            dst[1] = To8(src[1]);
            dst[2] = To8(src[2]);
        }
        return;
    }
    for (std::uint32_t x = 0; x < width; ++x, src += 4, dst += 3) {
        dst[0] = To8(Over16(src[0], src[3]));
        dst[1] = To8(Over16(src[1], src[3]));
        dst[2] = To8(Over16(src[2], src[3]));
    }
}

// One decoding. The buffers live here rather than in Run, whose frame a libpng error
// leaves through longjmp.
class Decoder {
public:
    explicit Decoder(ImageSink& out) : out_(out) {}
    ~Decoder() {
        if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    Status Run(std::FILE* file);

private:
    Status Decode(std::FILE* file);

    ImageSink& out_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::vector<std::uint8_t> pixels_;
    std::vector<png_bytep> rows_;
    Status failure_ = kUnreadable;  // what a longjmp back means
    bool tooMuchData_ = false;      // rows beyond the header's in the compressed data
};

Status Decoder::Run(std::FILE* file) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &tooMuchData_, Error, Warning);
    if (!png_) return kTooLarge;
    info_ = png_create_info_struct(png_);
    if (!info_) return kTooLarge;
    // Nothing in this frame is changed past this point, so a longjmp back leaves it whole.
    if (setjmp(png_jmpbuf(png_)) != 0) return failure_;
    return Decode(file);
}

Status Decoder::Decode(std::FILE* file) {
    png_init_io(png_, file);
    png_read_info(png_, info_);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png_, info_, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (Status s = CheckDimensions(width, height); s != kOk) return s;
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png_);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png_);
    if (png_get_valid(png_, info_, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png_);
    if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png_);
    png_set_bgr(png_);
    const bool wide = depth == 16;
    if (wide && std::endian::native == std::endian::little) png_set_swap(png_);
    const int passes = png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    const int channels = png_get_channels(png_, info_);
    if (channels != 3 && channels != 4) return kUnreadable;
    const bool alpha = channels == 4;
    const std::size_t rowBytes = png_get_rowbytes(png_, info_);
    if (rowBytes != std::size_t{width} * static_cast<std::size_t>(channels) * (wide ? 2 : 1))
        return kUnreadable;

    if (Status s = out_.Begin(width, height); s != kOk) return s;
    failure_ = kDamaged;  // from here on libpng fails only on the pixel data
    try {
        pixels_.resize(passes > 1 ? rowBytes * height : rowBytes);
        if (passes > 1) rows_.resize(height);
    } catch (const std::bad_alloc&) {
        return kTooLarge;
    }
    if (passes > 1) {
        for (png_uint_32 y = 0; y < height; ++y) rows_[y] = pixels_.data() + y * rowBytes;
        png_read_image(png_, rows_.data());
    }
    for (png_uint_32 y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels_.data() + (passes > 1 ? y * rowBytes : 0);
        if (passes == 1) png_read_row(png_, pixels_.data(), nullptr);
        (wide ? PutPixels16 : PutPixels)(row, width, alpha, out_.Row());
        if (Status s = out_.PutRow(y); s != kOk) return s;
    }
    // The rest of the compressed data and its checksum, up to the end chunk.
    png_read_end(png_, nullptr);
    return tooMuchData_ ? kDamaged : kOk;
}

}  // namespace

Status DecodePng(std::FILE* file, ImageSink& out) {
    if (!file) return kUnreadable;
    Decoder decoder(out);
    return decoder.Run(file);
}

}  // namespace pt::codec
