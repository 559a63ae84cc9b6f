#include "codec/jpeg/JpegDecoder.h"

// clang-format off
#include <cstddef>  // jpeglib.h needs size_t and FILE declared before it
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace pt::codec {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool damaged = false;  // a warning said the scan data is missing or corrupt
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings (data the decoder made good) and traces go nowhere: the caller reports.
void NoMessage(j_common_ptr) {}

// Whether a warning says that scan data is missing or corrupt, so that the decoder would
// fill in what it lacks: a picture damaged in its pixels. Others (extraneous bytes before
// a marker, as many cameras write; an unknown JFIF revision) leave the pixels whole.
bool IsDamage(int code) {
    switch (code) {
        case JWRN_JPEG_EOF:        // premature end of the file
        case JWRN_HIT_MARKER:      // a marker inside the scan: premature end of its data
        case JWRN_MUST_RESYNC:     // a marker other than the restart expected
        case JWRN_HUFF_BAD_CODE:   // a bad Huffman code
        case JWRN_ARITH_BAD_CODE:  // a bad arithmetic code
            return true;
        default:
            return false;
    }
}

// A warning that is damage ends the decoding as an error does; traces are dropped.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && IsDamage(cinfo->err->msg_code)) {
        reinterpret_cast<ErrorManager*>(cinfo->err)->damaged = true;
        std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
    }
    if (level < 0) ++cinfo->err->num_warnings;
}

std::uint32_t Get16(const unsigned char* p, bool bigEndian) {
    return bigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
}

std::uint32_t Get32(const unsigned char* p, bool bigEndian) {
    return bigEndian ? (Get16(p, true) << 16 | Get16(p + 2, true))
                     : (Get16(p + 2, false) << 16 | Get16(p, false));
}

// Where the output pixel (x, y) of an oriented picture comes from in the stored one of
// width w and height h.
struct Source {
    std::uint32_t x, y;
};
Source SourceOf(int orientation, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                std::uint32_t h) {
    switch (orientation) {
        case 2:
            return {w - 1 - x, y};
        case 3:
            return {w - 1 - x, h - 1 - y};
        case 4:
            return {x, h - 1 - y};
        case 5:
            return {y, x};
        case 6:
            return {y, h - 1 - x};
        case 7:
            return {w - 1 - y, h - 1 - x};
        case 8:
            return {w - 1 - y, x};
        default:
            return {x, y};
    }
}

// How many output rows of a turned picture are made at a time.
constexpr std::uint32_t kTurnedRows = 16;

void MirrorRow(const std::uint8_t* src, std::uint32_t width, std::uint8_t* dst) {
    for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint8_t* p = src + std::size_t{width - 1 - x} * 3;
        dst[3 * std::size_t{x}] = p[0];
        dst[3 * std::size_t{x} + 1] = p[1];
        dst[3 * std::size_t{x} + 2] = p[2];
    }
}

// One decoding. The buffers live here rather than in Run, whose frame a decoder error
// leaves through longjmp.
class Decoder {
public:
    explicit Decoder(ImageSink& out) : out_(out) {}
    ~Decoder() { jpeg_destroy_decompress(&cinfo_); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    Status Run(std::FILE* file);

private:
    Status Decode(std::FILE* file);
    Status Streamed(int orientation);
    Status Turned(int orientation);
    bool ReadRow(std::uint8_t* row);

    ImageSink& out_;
    jpeg_decompress_struct cinfo_{};
    ErrorManager error_{};
    std::vector<std::uint8_t> row_;
    std::vector<std::uint8_t> whole_;
};

Status Decoder::Run(std::FILE* file) {
    cinfo_.err = jpeg_std_error(&error_.pub);
    error_.pub.error_exit = ErrorExit;
    error_.pub.output_message = NoMessage;
    error_.pub.emit_message = EmitMessage;
    // Nothing in this frame is changed past this point, so a longjmp back leaves it whole.
    if (setjmp(error_.jump) != 0) {
        if (error_.damaged) return kDamaged;
        return error_.pub.msg_code == JERR_OUT_OF_MEMORY ? kTooLarge : kUnreadable;
    }
    return Decode(file);
}

Status Decoder::Decode(std::FILE* file) {
    jpeg_create_decompress(&cinfo_);
    jpeg_stdio_src(&cinfo_, file);
    jpeg_save_markers(&cinfo_, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&cinfo_, TRUE) != JPEG_HEADER_OK) return kUnreadable;
    switch (cinfo_.jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB:
            break;
        default:
            return kUnsupported;
    }
    if (Status s = CheckDimensions(cinfo_.image_width, cinfo_.image_height); s != kOk) return s;
    int orientation = 1;
    for (jpeg_saved_marker_ptr m = cinfo_.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
            std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            orientation = ExifOrientation(m->data, m->data_length);
            break;
        }
    }
    cinfo_.out_color_space = JCS_EXT_BGR;  // the bitmap's own order, grey spread to three
    const std::uint32_t w = cinfo_.image_width, h = cinfo_.image_height;
    // Before the decoding, which for a progressive file reads every scan at the start.
    const Status begun = orientation >= 5 ? out_.Begin(h, w) : out_.Begin(w, h);
    if (begun != kOk) return begun;
    try {
        row_.resize(std::size_t{w} * 3);
        if (orientation >= 5) whole_.resize(std::size_t{w} * h * 3);
        if (orientation >= 5) row_.resize(std::size_t{h} * 3 * kTurnedRows);
    } catch (const std::bad_alloc&) {
        return kTooLarge;
    }
    jpeg_start_decompress(&cinfo_);
    if (cinfo_.output_width != w || cinfo_.output_height != h || cinfo_.output_components != 3)
        return kUnreadable;
    const Status s = orientation >= 5 ? Turned(orientation) : Streamed(orientation);
    if (s != kOk) return s;
    jpeg_finish_decompress(&cinfo_);
    return kOk;
}

bool Decoder::ReadRow(std::uint8_t* row) {
    JSAMPROW rows[1] = {row};
    return jpeg_read_scanlines(&cinfo_, rows, 1) == 1;
}

// Upright, mirrored (2), turned half round (3) or flipped (4): row by row as decoded.
Status Decoder::Streamed(int orientation) {
    const std::uint32_t w = cinfo_.output_width, h = cinfo_.output_height;
    const bool mirror = orientation == 2 || orientation == 3;
    const bool flip = orientation == 3 || orientation == 4;
    for (std::uint32_t y = 0; y < h; ++y) {
        if (!ReadRow(mirror ? row_.data() : out_.Row())) return kUnreadable;
        if (mirror) MirrorRow(row_.data(), w, out_.Row());
        if (Status s = out_.PutRow(flip ? h - 1 - y : y); s != kOk) return s;
    }
    return kOk;
}

// Turned a quarter or transposed (5 to 8): the whole picture first. An output row is a
// column of it, so rows are made a few at a time: the stored pixels that a run of output
// rows takes at one x lie side by side.
Status Decoder::Turned(int orientation) {
    const std::uint32_t w = cinfo_.output_width, h = cinfo_.output_height;
    const std::size_t stride = std::size_t{w} * 3;
    for (std::uint32_t y = 0; y < h; ++y) {
        if (!ReadRow(whole_.data() + y * stride)) return kUnreadable;
    }
    // The output is h wide and w high; its pixel (x, y) is the stored (sx(y), sy(x)).
    const std::size_t rowBytes = std::size_t{h} * 3;
    std::vector<std::uint8_t>& rows = row_;  // kTurnedRows of them
    for (std::uint32_t top = 0; top < w; top += kTurnedRows) {
        const std::uint32_t n = std::min(kTurnedRows, w - top);
        for (std::uint32_t x = 0; x < h; ++x) {
            const Source first = SourceOf(orientation, x, top, w, h);
            const std::uint8_t* p = whole_.data() + first.y * stride + std::size_t{first.x} * 3;
            // Down the output rows the stored column moves one pixel right (5, 6) or left.
            const std::ptrdiff_t step = orientation <= 6 ? 3 : -3;
            std::uint8_t* q = rows.data() + std::size_t{x} * 3;
            for (std::uint32_t r = 0; r < n; ++r, p += step, q += rowBytes) {
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
            }
        }
        for (std::uint32_t r = 0; r < n; ++r) {
            std::memcpy(out_.Row(), rows.data() + r * rowBytes, rowBytes);
            if (Status s = out_.PutRow(top + r); s != kOk) return s;
        }
    }
    return kOk;
}

}  // namespace

int ExifOrientation(const unsigned char* app1, std::size_t size) {
    // "Exif\0\0", then a TIFF header: byte order, 42, the offset of the first directory.
    if (size < 6 + 8 || std::memcmp(app1, "Exif\0\0", 6) != 0) return 1;
    const unsigned char* tiff = app1 + 6;
    const std::size_t n = size - 6;
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I')) return 1;
    if (Get16(tiff + 2, big) != 42) return 1;
    const std::uint32_t ifd = Get32(tiff + 4, big);
    if (ifd > n || n - ifd < 2) return 1;
    const std::uint32_t entries = Get16(tiff + ifd, big);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t at = std::size_t{ifd} + 2 + std::size_t{i} * 12;
        if (at + 12 > n) return 1;
        const unsigned char* e = tiff + at;
        if (Get16(e, big) != 0x0112) continue;
        // A SHORT, one of it, stored at the start of the value field.
        if (Get16(e + 2, big) != 3 || Get32(e + 4, big) != 1) return 1;
        const std::uint32_t value = Get16(e + 8, big);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

Status DecodeJpeg(std::FILE* file, ImageSink& out) {
    if (!file) return kUnreadable;
    Decoder decoder(out);
    return decoder.Run(file);
}

}  // namespace pt::codec
