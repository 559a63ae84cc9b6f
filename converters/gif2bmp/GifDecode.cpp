#include "converters/gif2bmp/GifDecode.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace pt::gif {

using codec::Status;

namespace {

// Reads the rest of an extension; the transparent index of a graphic control block.
bool ReadExtension(GifFileType* gif, int& transparent) {
    int code = 0;
    GifByteType* data = nullptr;
    if (DGifGetExtension(gif, &code, &data) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && data && data[0] == 4) {
        GraphicsControlBlock gcb;
        if (DGifExtensionToGCB(data[0], data + 1, &gcb) == GIF_OK)
            transparent = gcb.TransparentColor;
    }
    while (data) {
        if (DGifGetExtensionNext(gif, &data) == GIF_ERROR) return false;
    }
    return true;
}

Status DecodeImage(GifFileType* gif, int transparent, codec::ImageSink& out) {
    const GifImageDesc& frame = gif->Image;
    if (frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0)
        return codec::kUnreadable;
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map || !map->Colors) return codec::kUnreadable;

    // The screen, grown to hold a first frame that reaches past it.
    const std::uint32_t left = frame.Left, top = frame.Top;
    const std::uint32_t fw = frame.Width, fh = frame.Height;
    const std::uint32_t width = std::max<std::uint32_t>(std::max(gif->SWidth, 0), left + fw);
    const std::uint32_t height = std::max<std::uint32_t>(std::max(gif->SHeight, 0), top + fh);
    if (Status s = codec::CheckDimensions(width, height); s != codec::kOk) return s;

    std::vector<GifPixelType> line;
    try {
        line.resize(fw);
    } catch (const std::bad_alloc&) {
        return codec::kTooLarge;
    }
    if (Status s = out.Begin(width, height); s != codec::kOk) return s;

    auto putFrameRow = [&](std::uint32_t y) -> Status {
        if (DGifGetLine(gif, line.data(), static_cast<int>(fw)) == GIF_ERROR)
            return codec::kUnreadable;
        std::uint8_t* row = out.Row();
        std::memset(row, 0, std::size_t{width} * 3);
        std::uint8_t* dst = row + 3 * std::size_t{left};
        for (std::uint32_t x = 0; x < fw; ++x, dst += 3) {
            const int index = line[x];
            if (index == transparent || index >= map->ColorCount) continue;
            const GifColorType& c = map->Colors[index];
            dst[0] = c.Blue;
            dst[1] = c.Green;
            dst[2] = c.Red;
        }
        return out.PutRow(top + y);
    };

    if (frame.Interlace) {
        static constexpr std::uint32_t kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (std::uint32_t y = kStart[pass]; y < fh; y += kStep[pass]) {
                if (Status s = putFrameRow(y); s != codec::kOk) return s;
            }
        }
    } else {
        for (std::uint32_t y = 0; y < fh; ++y) {
            if (Status s = putFrameRow(y); s != codec::kOk) return s;
        }
    }
    // The screen above and below the frame.
    for (std::uint32_t y = 0; y < height; ++y) {
        if (y >= top && y < top + fh) continue;
        std::memset(out.Row(), 0, std::size_t{width} * 3);
        if (Status s = out.PutRow(y); s != codec::kOk) return s;
    }
    return codec::kOk;
}

}  // namespace

Status DecodeFirstFrame(GifFileType* gif, codec::ImageSink& out) {
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return codec::kUnreadable;
        switch (type) {
            case EXTENSION_RECORD_TYPE:
                if (!ReadExtension(gif, transparent)) return codec::kUnreadable;
                break;
            case IMAGE_DESC_RECORD_TYPE:
                if (DGifGetImageDesc(gif) == GIF_ERROR) return codec::kUnreadable;
                return DecodeImage(gif, transparent, out);
            case TERMINATE_RECORD_TYPE:
                return codec::kUnreadable;
            default:
                break;
        }
    }
}

}  // namespace pt::gif
