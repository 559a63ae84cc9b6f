// The GIF decoder of gif2bmp on GIFs written here, with LZW data of every kind an encoder
// may write (each code size, a table cleared when full, never or often, strings long and
// short, small sub-blocks), against giflib's decoding of the same files; and its refusals
// of data that is cut or broken.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "codec/ByteReader.h"
#include "converters/gif2bmp/GifDecode.h"

namespace pt::gif {
namespace {

using codec::Status;
using Bytes = std::vector<std::uint8_t>;

// The rows in memory, blue-green-red; each row must be put once.
class MemorySink : public codec::ImageSink {
public:
    Status Begin(std::uint32_t w, std::uint32_t h) override {
        width = w;
        height = h;
        pixels.assign(std::size_t{w} * h * 3, 0x55);
        puts.assign(h, 0);
        row.assign(std::size_t{w} * 3, 0x55);
        return codec::kOk;
    }
    std::uint8_t* Row() override { return row.data(); }
    Status PutRow(std::uint32_t y) override {
        std::memcpy(pixels.data() + std::size_t{y} * width * 3, row.data(), row.size());
        ++puts[y];
        std::memset(row.data(), 0x55, row.size());  // what a row holds next is not promised
        return codec::kOk;
    }
    std::uint32_t width = 0, height = 0;
    Bytes pixels, row;
    std::vector<int> puts;
};

Status Decode(const Bytes& file, MemorySink& sink) {
    codec::MemorySource source(file.data(), file.size());
    codec::ByteReader in(source, 100);  // a small buffer, so that blocks cross its refills
    return DecodeFirstFrame(in, sink);
}

enum class Clears { kWhenFull, kNever, kOften };

// LZW codes with their widths, as a decoder reads them.
struct Codes {
    std::vector<std::pair<unsigned, unsigned>> codes;  // code, bits
    Bytes Packed() const {
        Bytes out;
        std::uint32_t buffer = 0;
        unsigned count = 0;
        for (auto [code, bits] : codes) {
            buffer |= code << count;
            for (count += bits; count >= 8; count -= 8, buffer >>= 8)
                out.push_back(static_cast<std::uint8_t>(buffer));
        }
        if (count > 0) out.push_back(static_cast<std::uint8_t>(buffer));
        return out;
    }
};

// An LZW encoder of GIF's kind: a clear code first, the end code last.
Codes Encode(const Bytes& indexes, unsigned codeSize, Clears clears) {
    const unsigned clear = 1u << codeSize;
    std::unordered_map<unsigned, unsigned> table;  // string code << 8 | index: its code
    unsigned bits = codeSize + 1, next = clear + 2, written = 0;
    Codes out;
    out.codes.push_back({clear, bits});
    int current = -1;
    for (std::uint8_t index : indexes) {
        if (current < 0) {
            current = index;
            continue;
        }
        const unsigned key = static_cast<unsigned>(current) << 8 | index;
        if (const auto it = table.find(key); it != table.end()) {
            current = static_cast<int>(it->second);
            continue;
        }
        out.codes.push_back({static_cast<unsigned>(current), bits});
        if (next < 4096) {
            table[key] = next++;
            if (next > (1u << bits) && bits < 12) ++bits;
        }
        if ((clears == Clears::kWhenFull && next == 4096) ||
            (clears == Clears::kOften && ++written % 300 == 0)) {
            out.codes.push_back({clear, bits});
            table.clear();
            bits = codeSize + 1;
            next = clear + 2;
        }
        current = index;
    }
    out.codes.push_back({static_cast<unsigned>(current), bits});
    out.codes.push_back({clear + 1, bits});
    return out;
}

struct Frame {
    std::uint16_t screenWidth, screenHeight, left, top, width, height;
    unsigned globalBits = 0, localBits = 0;  // colour tables of 2^bits entries; 0: none
    bool interlaced = false;
    int transparent = -1;
};

// The frame's indexes in the order of its rows (not interlaced).
using Pattern = std::uint8_t (*)(std::uint32_t x, std::uint32_t y, unsigned codeSize);

void AppendTable(Bytes& gif, unsigned bits, unsigned seed) {
    for (unsigned i = 0; i < (1u << bits); ++i) {
        for (unsigned c = 0; c < 3; ++c)
            gif.push_back(static_cast<std::uint8_t>(i * (37 + 20 * c) + seed * (c + 1)));
    }
}

void AppendBlocks(Bytes& gif, const Bytes& data, std::size_t blockSize) {
    for (std::size_t at = 0; at < data.size(); at += blockSize) {
        const std::size_t n = std::min(blockSize, data.size() - at);
        gif.push_back(static_cast<std::uint8_t>(n));
        gif.insert(gif.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    gif.push_back(0);
}

// A GIF up to its first image's code size; its data and the rest are the caller's.
Bytes GifHead(const Frame& f, unsigned codeSize) {
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    auto u16 = [&](unsigned v) {
        gif.push_back(static_cast<std::uint8_t>(v));
        gif.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    u16(f.screenWidth);
    u16(f.screenHeight);
    gif.push_back(f.globalBits ? static_cast<std::uint8_t>(0x80 | (f.globalBits - 1)) : 0);
    gif.push_back(0);
    gif.push_back(0);
    if (f.globalBits) AppendTable(gif, f.globalBits, 1);
    // A comment, then a graphic control block (a second one, which counts, when transparent).
    const Bytes comment = {0x21, 0xFE, 3, 'a', 'b', 'c', 0};
    gif.insert(gif.end(), comment.begin(), comment.end());
    const Bytes control = {0x21, 0xF9, 4, 1, 0, 0, 7, 0};
    gif.insert(gif.end(), control.begin(), control.end());
    if (f.transparent >= 0) {
        const Bytes again = {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(f.transparent), 0};
        gif.insert(gif.end(), again.begin(), again.end());
    } else {
        const Bytes none = {0x21, 0xF9, 4, 0, 0, 0, 0, 0};
        gif.insert(gif.end(), none.begin(), none.end());
    }
    gif.push_back(0x2C);
    u16(f.left);
    u16(f.top);
    u16(f.width);
    u16(f.height);
    gif.push_back(static_cast<std::uint8_t>((f.localBits ? 0x80 | (f.localBits - 1) : 0) |
                                            (f.interlaced ? 0x40 : 0)));
    if (f.localBits) AppendTable(gif, f.localBits, 2);
    gif.push_back(static_cast<std::uint8_t>(codeSize));
    return gif;
}

// The frame's indexes in the order the data holds them (the passes, when interlaced).
Bytes FrameIndexes(const Frame& f, unsigned codeSize, Pattern pattern) {
    std::vector<std::uint32_t> rows;
    if (f.interlaced) {
        const std::uint32_t start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (std::uint32_t y = start[pass]; y < f.height; y += step[pass]) rows.push_back(y);
    } else {
        for (std::uint32_t y = 0; y < f.height; ++y) rows.push_back(y);
    }
    Bytes indexes;
    for (std::uint32_t y : rows)
        for (std::uint32_t x = 0; x < f.width; ++x) indexes.push_back(pattern(x, y, codeSize));
    return indexes;
}

Bytes WholeGif(const Frame& f, unsigned codeSize, Clears clears, Pattern pattern,
               std::size_t blockSize = 255, bool animation = false) {
    Bytes gif = GifHead(f, codeSize);
    AppendBlocks(gif, Encode(FrameIndexes(f, codeSize, pattern), codeSize, clears).Packed(),
                 blockSize);
    if (animation) {  // a second frame of other indexes, which is not shown
        Frame second = f;
        second.interlaced = false;
        const Bytes more = GifHead(second, codeSize);
        gif.insert(gif.end(),
                   more.begin() +
                       static_cast<std::ptrdiff_t>(13 + (f.globalBits ? 3u << f.globalBits : 0)),
                   more.end());
        AppendBlocks(gif,
                     Encode(FrameIndexes(second, codeSize,
                                         [](std::uint32_t x, std::uint32_t, unsigned s) {
                                             return static_cast<std::uint8_t>(x % (1u << s));
                                         }),
                            codeSize, clears)
                         .Packed(),
                     blockSize);
    }
    gif.push_back(0x3B);
    return gif;
}

// What giflib makes of the file, laid on the screen as the converter lays its first frame.
struct Reference {
    int error = 0;
    std::uint32_t width = 0, height = 0;
    Bytes pixels;
};

Reference Giflib(const Bytes& file) {
    struct Memory {
        const Bytes* data;
        std::size_t at = 0;
    } memory{&file};
    auto read = [](GifFileType* g, GifByteType* dst, int n) {
        auto* m = static_cast<Memory*>(g->UserData);
        const std::size_t k =
            std::min<std::size_t>(static_cast<std::size_t>(n), m->data->size() - m->at);
        std::memcpy(dst, m->data->data() + m->at, k);
        m->at += k;
        return static_cast<int>(k);
    };
    Reference r;
    GifFileType* gif = DGifOpen(&memory, read, &r.error);
    if (!gif) return r;
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
        r.error = gif->Error ? gif->Error : -1;
    } else {
        const SavedImage& image = gif->SavedImages[0];
        const GifImageDesc& d = image.ImageDesc;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        // The last graphic control block before the image counts.
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        for (int i = 0; i < image.ExtensionBlockCount; ++i) {
            const ExtensionBlock& e = image.ExtensionBlocks[i];
            if (e.Function == GRAPHICS_EXT_FUNC_CODE)
                DGifExtensionToGCB(static_cast<std::size_t>(e.ByteCount), e.Bytes, &gcb);
        }
        r.width = std::max<std::uint32_t>(gif->SWidth, d.Left + d.Width);
        r.height = std::max<std::uint32_t>(gif->SHeight, d.Top + d.Height);
        r.pixels.assign(std::size_t{r.width} * r.height * 3, 0);
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
                std::uint8_t* p = r.pixels.data() +
                                  (static_cast<std::size_t>(d.Top + y) * r.width + d.Left + x) * 3;
                p[0] = map->Colors[index].Blue;
                p[1] = map->Colors[index].Green;
                p[2] = map->Colors[index].Red;
            }
        }
    }
    DGifCloseFile(gif, nullptr);
    return r;
}

std::uint8_t Noise(std::uint32_t x, std::uint32_t y, unsigned codeSize) {
    std::uint32_t v = x * 2654435761u ^ y * 40503u;
    v ^= v >> 13;
    return static_cast<std::uint8_t>((v * 2246822519u >> 24) % (1u << codeSize));
}
std::uint8_t Flat(std::uint32_t, std::uint32_t, unsigned) {
    return 1;
}
// Few colours in long runs that repeat: long strings, made once and named for long after.
std::uint8_t Stripes(std::uint32_t x, std::uint32_t y, unsigned codeSize) {
    return static_cast<std::uint8_t>((x / 7 + y / 5) % 3 % (1u << codeSize));
}

TEST(GifDecode, TheFirstFrameIsWhatGiflibDecodes) {
    const struct {
        const char* name;
        Frame frame;
        unsigned codeSize;
        Clears clears;
        Pattern pattern;
        std::size_t blockSize = 255;
        bool animation = false;
    } cases[] = {
        {"eight bits, cleared when full",
         {300, 200, 0, 0, 300, 200, 8},
         8,
         Clears::kWhenFull,
         Noise},
        {"eight bits, cleared often", {300, 200, 0, 0, 300, 200, 8}, 8, Clears::kOften, Noise},
        {"eight bits, the table full and never cleared, strings from far back",
         {1600, 1000, 0, 0, 1600, 1000, 8},
         8,
         Clears::kNever,
         Stripes},
        {"one colour: the longest strings",
         {2000, 900, 0, 0, 2000, 900, 8},
         8,
         Clears::kNever,
         Flat},
        {"one colour, cleared when full",
         {2000, 900, 0, 0, 2000, 900, 8},
         8,
         Clears::kWhenFull,
         Flat},
        {"two-bit codes", {61, 37, 0, 0, 61, 37, 2}, 2, Clears::kWhenFull, Noise},
        {"one-bit codes", {61, 37, 0, 0, 61, 37, 1}, 1, Clears::kNever, Noise},
        {"five-bit codes under a table of 256",
         {97, 13, 0, 0, 97, 13, 8},
         5,
         Clears::kWhenFull,
         Noise},
        {"a code size over the table: indexes beyond it are black",
         {50, 20, 0, 0, 50, 20, 2},
         4,
         Clears::kWhenFull,
         Noise},
        {"a one-byte sub-block at a time",
         {40, 30, 0, 0, 40, 30, 4},
         4,
         Clears::kWhenFull,
         Noise,
         1},
        {"a local table", {64, 48, 0, 0, 64, 48, 3, 6}, 6, Clears::kWhenFull, Noise},
        {"a local table and no global one", {64, 48, 0, 0, 64, 48, 0, 7}, 7, Clears::kOften, Noise},
        {"a transparent index",
         {64, 48, 0, 0, 64, 48, 4, 0, false, 3},
         4,
         Clears::kWhenFull,
         Noise},
        {"a frame inside a larger screen", {90, 60, 10, 5, 40, 30, 8}, 8, Clears::kWhenFull, Noise},
        {"a frame that reaches past the screen",
         {20, 10, 10, 5, 40, 30, 8},
         8,
         Clears::kWhenFull,
         Noise},
        {"interlaced", {123, 77, 0, 0, 123, 77, 8, 0, true}, 8, Clears::kWhenFull, Noise},
        {"interlaced, three rows", {9, 3, 0, 0, 9, 3, 8, 0, true}, 8, Clears::kWhenFull, Noise},
        {"interlaced, one row", {9, 1, 0, 0, 9, 1, 8, 0, true}, 8, Clears::kWhenFull, Noise},
        {"interlaced, far back",
         {1500, 1000, 0, 0, 1500, 1000, 8, 0, true},
         8,
         Clears::kNever,
         Stripes},
        {"one pixel wide", {1, 300, 0, 0, 1, 300, 8}, 8, Clears::kNever, Flat},
        {"the first frame of an animation",
         {64, 48, 0, 0, 64, 48, 5},
         5,
         Clears::kWhenFull,
         Noise,
         255,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes gif =
            WholeGif(c.frame, c.codeSize, c.clears, c.pattern, c.blockSize, c.animation);
        const Reference expected = Giflib(gif);
        ASSERT_EQ(expected.error, 0);
        MemorySink sink;
        ASSERT_EQ(Decode(gif, sink), codec::kOk);
        EXPECT_EQ(sink.width, expected.width);
        EXPECT_EQ(sink.height, expected.height);
        EXPECT_EQ(sink.puts, std::vector<int>(sink.height, 1));
        EXPECT_TRUE(sink.pixels == expected.pixels);
    }
}

TEST(GifDecode, DataCutShortOrBrokenIsDamagedAndABrokenStructureUnreadable) {
    const Frame frame{40, 30, 0, 0, 40, 30, 8};
    const Bytes indexes = FrameIndexes(frame, 8, Noise);
    const Bytes head = GifHead(frame, 8);
    auto gifOf = [&](const Bytes& data, bool terminated = true) {
        Bytes gif = head;
        AppendBlocks(gif, data, 255);
        if (!terminated) gif.pop_back();
        return gif;
    };
    const Codes whole = Encode(indexes, 8, Clears::kWhenFull);
    Codes noEnd = whole;
    noEnd.codes.pop_back();
    // The last pixel missing, its end code there.
    const Codes pixelShort =
        Encode(Bytes(indexes.begin(), indexes.end() - 1), 8, Clears::kWhenFull);
    Codes pixelShortNoEnd = pixelShort;
    pixelShortNoEnd.codes.pop_back();
    // After the clear: a first code that is not an index; a code beyond the next to be made.
    const Codes notAnIndex{{{256, 9}, {258, 9}, {0, 9}}};
    const Codes beyondTheNext{{{256, 9}, {5, 9}, {259, 9}, {257, 9}}};
    Bytes cutData = whole.Packed();
    cutData.resize(cutData.size() / 2);
    auto withCodeSize = [&](std::uint8_t size) {
        Bytes gif = gifOf(whole.Packed());
        gif[head.size() - 1] = size;
        return gif;
    };
    Bytes notGif = gifOf(whole.Packed());
    notGif[0] = 'J';
    Bytes huge = gifOf(whole.Packed());
    huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;  // a screen of 65535 x 65535
    Bytes noImage = head;
    noImage.resize(13 + 3 * 256 + 7 + 8 + 8);
    noImage.push_back(0x3B);
    Frame noColours = frame;
    noColours.globalBits = 0;
    Frame noWidth = frame;
    noWidth.width = 0;

    const struct {
        const char* name;
        Bytes file;
        Status status;
    } cases[] = {
        {"whole", gifOf(whole.Packed()), codec::kOk},
        {"without an end code: the blocks end after the last pixel", gifOf(noEnd.Packed()),
         codec::kOk},
        {"whole, then more data that is never read", gifOf([&] {
             Bytes d = whole.Packed();
             d.insert(d.end(), 600, 0xFF);
             return d;
         }()),
         codec::kOk},
        {"the data cut to half, its blocks whole", gifOf(cutData), codec::kDamaged},
        {"the end code a pixel early", gifOf(pixelShort.Packed()), codec::kDamaged},
        {"the blocks ending a pixel early", gifOf(pixelShortNoEnd.Packed()), codec::kDamaged},
        {"a first code after the clear that is no index", gifOf(notAnIndex.Packed()),
         codec::kDamaged},
        {"a code beyond the next to be made", gifOf(beyondTheNext.Packed()), codec::kDamaged},
        {"whole, the file ending before the block terminator", gifOf(whole.Packed(), false),
         codec::kDamaged},
        {"the file cut inside a block",
         [&] {
             Bytes g = gifOf(whole.Packed());
             g.resize(head.size() + 100);
             return g;
         }(),
         codec::kDamaged},
        {"a code size of 0", withCodeSize(0), codec::kUnreadable},
        {"a code size of 9", withCodeSize(9), codec::kUnreadable},
        {"a code size of 12", withCodeSize(12), codec::kUnreadable},
        {"no image before the trailer", noImage, codec::kUnreadable},
        {"no colour table",
         [&] {
             Bytes g = GifHead(noColours, 8);
             AppendBlocks(g, whole.Packed(), 255);
             return g;
         }(),
         codec::kUnreadable},
        {"a frame of no pixels",
         [&] {
             Bytes g = GifHead(noWidth, 8);
             AppendBlocks(g, whole.Packed(), 255);
             return g;
         }(),
         codec::kUnreadable},
        {"cut in its colour table", Bytes(head.begin(), head.begin() + 100), codec::kUnreadable},
        {"a screen over the pixel limit", huge, codec::kTooLarge},
        {"not a gif", notGif, codec::kUnsupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySink sink;
        EXPECT_EQ(Decode(c.file, sink), c.status);
        if (c.status == codec::kTooLarge) {
            EXPECT_EQ(sink.width, 0u);  // nothing begun
        }
    }
}

}  // namespace
}  // namespace pt::gif
