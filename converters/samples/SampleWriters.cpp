#include "converters/samples/SampleWriters.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <QTransform>
#include <cstdint>
#include <fstream>
#include <vector>

#include "codec/PhotoYcc.h"

namespace pt::samples {

namespace {

using Bytes = std::vector<std::uint8_t>;

bool Save(const Bytes& bytes, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

void Put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// One pac image of `base` scaled to w x h: luma rows in pairs, then the two chroma rows.
void AppendPcdImage(const QImage& base, int w, int h, Bytes& out) {
    const QImage img = base.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < h; y += 2) {
        std::vector<std::uint8_t> c1(w / 2), c2(w / 2);
        for (int dy = 0; dy < 2; ++dy) {
            for (int x = 0; x < w; ++x) {
                const QRgb p = img.pixel(x, y + dy);
                out.push_back(codec::RgbToYcc(qRed(p), qGreen(p), qBlue(p)).y);
            }
        }
        for (int x = 0; x < w / 2; ++x) {
            double r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const QRgb p = img.pixel(2 * x + dx, y + dy);
                    r += qRed(p) / 4.0;
                    g += qGreen(p) / 4.0;
                    b += qBlue(p) / 4.0;
                }
            }
            const codec::Ycc8 c = codec::RgbToYcc(r, g, b);
            c1[x] = c.c1;
            c2[x] = c.c2;
        }
        out.insert(out.end(), c1.begin(), c1.end());
        out.insert(out.end(), c2.begin(), c2.end());
    }
}

void PadTo(Bytes& b, std::uint64_t size) {
    b.resize(static_cast<std::size_t>(size), 0);
}

}  // namespace

bool WritePcd(const QImage& picture, int rotation, const std::string& path) {
    // The stored image is the shown one turned back.
    static constexpr int kStoreTurn[] = {0, 90, 180, 270};
    const QImage stored = picture.transformed(QTransform().rotate(kStoreTurn[rotation & 3]));
    Bytes b;
    PadTo(b, codec::kPcdMarkOffset);
    for (const char c : std::string("PCD_IPI")) b.push_back(static_cast<std::uint8_t>(c));
    PadTo(b, codec::kPcdRotationOffset);
    b.push_back(static_cast<std::uint8_t>(rotation & 3));
    PadTo(b, codec::kPcdBase16Offset);
    AppendPcdImage(stored, 192, 128, b);
    PadTo(b, codec::kPcdBase4Offset);
    AppendPcdImage(stored, 384, 256, b);
    PadTo(b, codec::kPcdBaseOffset);
    AppendPcdImage(stored, codec::kPcdBaseWidth, codec::kPcdBaseHeight, b);
    PadTo(b, (b.size() + codec::kPcdSector - 1) / codec::kPcdSector * codec::kPcdSector);
    return Save(b, path);
}

bool WritePcx(const QImage& picture, const std::string& path) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    const int bytesPerLine = (w + 1) & ~1;
    Bytes b(128, 0);
    b[0] = 0x0A;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    b[8] = static_cast<std::uint8_t>(w - 1);
    b[9] = static_cast<std::uint8_t>((w - 1) >> 8);
    b[10] = static_cast<std::uint8_t>(h - 1);
    b[11] = static_cast<std::uint8_t>((h - 1) >> 8);
    b[12] = b[14] = 72;
    b[65] = 3;
    b[66] = static_cast<std::uint8_t>(bytesPerLine);
    b[67] = static_cast<std::uint8_t>(bytesPerLine >> 8);
    b[68] = 1;
    std::vector<std::uint8_t> line(bytesPerLine * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = img.pixel(x, y);
            line[x] = static_cast<std::uint8_t>(qRed(p));
            line[bytesPerLine + x] = static_cast<std::uint8_t>(qGreen(p));
            line[2 * bytesPerLine + x] = static_cast<std::uint8_t>(qBlue(p));
        }
        for (std::size_t i = 0; i < line.size();) {
            std::size_t run = 1;
            while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
            if (run > 1 || line[i] >= 0xC0) b.push_back(static_cast<std::uint8_t>(0xC0 | run));
            b.push_back(line[i]);
            i += run;
        }
    }
    return Save(b, path);
}

bool WriteTga(const QImage& picture, const TgaOptions& o, const std::string& path) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    const unsigned bytes = o.bits == 16 ? 2 : o.bits / 8;
    Bytes b(18, 0);
    b[2] = o.runLength ? 10 : 2;
    b[12] = static_cast<std::uint8_t>(w);
    b[13] = static_cast<std::uint8_t>(w >> 8);
    b[14] = static_cast<std::uint8_t>(h);
    b[15] = static_cast<std::uint8_t>(h >> 8);
    b[16] = static_cast<std::uint8_t>(o.bits);
    b[17] = static_cast<std::uint8_t>((o.bits == 32   ? 8
                                       : o.bits == 16 ? 1
                                                      : 0) |
                                      (o.rightToLeft ? 0x10 : 0) | (o.topDown ? 0x20 : 0));
    std::vector<Bytes> pixels;
    for (int r = 0; r < h; ++r) {
        const int y = o.topDown ? r : h - 1 - r;
        for (int i = 0; i < w; ++i) {
            const QRgb p = img.pixel(o.rightToLeft ? w - 1 - i : i, y);
            Bytes px;
            if (bytes == 2) {
                const unsigned v =
                    0x8000 | (qRed(p) >> 3) << 10 | (qGreen(p) >> 3) << 5 | qBlue(p) >> 3;
                Put16(px, v);
            } else {
                px = {static_cast<std::uint8_t>(qBlue(p)), static_cast<std::uint8_t>(qGreen(p)),
                      static_cast<std::uint8_t>(qRed(p))};
                if (bytes == 4) px.push_back(255);
            }
            pixels.push_back(px);
        }
    }
    for (std::size_t i = 0; i < pixels.size();) {
        if (!o.runLength) {
            b.insert(b.end(), pixels[i].begin(), pixels[i].end());
            ++i;
            continue;
        }
        // Runs of equal pixels, and raw packets between them; packets run across rows.
        std::size_t run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
        if (run > 1) {
            b.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
            b.insert(b.end(), pixels[i].begin(), pixels[i].end());
            i += run;
            continue;
        }
        std::size_t raw = 1;
        while (i + raw < pixels.size() && raw < 128 &&
               !(i + raw + 1 < pixels.size() && pixels[i + raw] == pixels[i + raw + 1]))
            ++raw;
        b.push_back(static_cast<std::uint8_t>(raw - 1));
        for (std::size_t k = 0; k < raw; ++k)
            b.insert(b.end(), pixels[i + k].begin(), pixels[i + k].end());
        i += raw;
    }
    return Save(b, path);
}

bool WriteGif(const QImage& picture, const std::string& path) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    GifColorType colours[256] = {};
    for (int i = 0; i < 216; ++i) {
        colours[i].Red = static_cast<GifByteType>(i / 36 * 51);
        colours[i].Green = static_cast<GifByteType>(i / 6 % 6 * 51);
        colours[i].Blue = static_cast<GifByteType>(i % 6 * 51);
    }
    // Opened here so that the file gets the usual permissions (giflib's own open makes it
    // private to its owner).
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    int error = 0;
    GifFileType* gif = EGifOpenFileHandle(fd, &error);
    if (!gif) {
        ::close(fd);
        return false;
    }
    ColorMapObject* map = GifMakeMapObject(256, colours);
    bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(w);
    for (int y = 0; ok && y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = img.pixel(x, y);
            auto level = [](int c) { return (c + 25) / 51; };
            line[x] = static_cast<GifPixelType>(level(qRed(p)) * 36 + level(qGreen(p)) * 6 +
                                                level(qBlue(p)));
        }
        ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

}  // namespace pt::samples
