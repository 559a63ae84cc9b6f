// make_samples DIR: writes one small picture in each of the ten supported formats into
// DIR (created when missing): sample.bmp, sample.gif, sample.jpg, sample.png, sample.pcd,
// sample.ico, sample.pcx, sample.tif, sample.tga, sample.pnm. Each shows its format's
// name, so a wallpaper made of it tells which one it was.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>
#include <iterator>
#include <string>

#include "codec/BmpWriter.h"
#include "codec/qt/QtPictureReader.h"
#include "converters/samples/SampleWriters.h"

namespace {

// A 5x7 pixel font for the letters of the format names.
struct Glyph {
    char letter;
    const char* rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
};

void DrawText(QImage& image, const std::string& text, int scale, QColor colour) {
    const int width = static_cast<int>(text.size()) * 6 * scale - scale;
    const int left = (image.width() - width) / 2, top = image.height() / 4;
    QPainter p(&image);
    for (std::size_t i = 0; i < text.size(); ++i) {
        for (const Glyph& g : kGlyphs) {
            if (g.letter != text[i]) continue;
            for (int y = 0; y < 7; ++y) {
                for (int x = 0; x < 5; ++x) {
                    if (g.rows[y][x] != '#') continue;
                    p.fillRect(left + (static_cast<int>(i) * 6 + x) * scale, top + y * scale, scale,
                               scale, colour);
                }
            }
        }
    }
}

// The picture of one format: a gradient in the format's own hue, discs and its name.
QImage Picture(int index, const std::string& name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    const int hue = index * 36;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int v = 90 + 150 * (x + y) / (width + height);
            image.setPixel(x, y, QColor::fromHsv(hue, 200, v).rgb());
        }
    }
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const int r = height / 6;
        const QColor discs[] = {QColor(230, 40, 40), QColor(40, 200, 60), QColor(40, 80, 230)};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(discs[i]);
            p.drawEllipse(QPoint(width / 4 + i * width / 4, height - r - height / 12), r, r);
        }
        p.setPen(QPen(Qt::white, std::max(1, height / 60)));
        p.setBrush(Qt::NoBrush);
        p.drawRect(image.rect().adjusted(2, 2, -3, -3));
    }
    DrawText(image, name, std::max(1, width / (static_cast<int>(name.size()) * 6 + 4) / 2),
             Qt::white);
    return image;
}

enum class Writer { kBmp, kGif, kPcd, kPcx, kTga, kQtJpeg, kQtPng, kQtIco, kQtTiff, kQtPpm };

struct Sample {
    const char* label;
    const char* file;
    int width, height;
    Writer writer;
};

constexpr Sample kSamples[] = {
    {"BMP", "sample.bmp", 320, 240, Writer::kBmp},
    {"GIF", "sample.gif", 320, 240, Writer::kGif},
    {"JPG", "sample.jpg", 320, 240, Writer::kQtJpeg},
    {"PNG", "sample.png", 320, 240, Writer::kQtPng},
    {"PCD", "sample.pcd", 768, 512, Writer::kPcd},  // the size of the pac's base image
    {"ICO", "sample.ico", 128, 96, Writer::kQtIco},
    {"PCX", "sample.pcx", 320, 240, Writer::kPcx},
    {"TIF", "sample.tif", 320, 240, Writer::kQtTiff},
    {"TGA", "sample.tga", 320, 240, Writer::kTga},
    {"PNM", "sample.pnm", 320, 240, Writer::kQtPpm},
};

bool WriteWithQt(const QImage& image, const char* format, const std::string& path) {
    QImageWriter writer(QString::fromStdString(path), format);
    if (std::string(format) == "jpeg") writer.setQuality(90);
    return writer.write(image);
}

bool Write(Writer writer, const QImage& image, const std::string& path) {
    switch (writer) {
        case Writer::kBmp: {
            pt::codec::BmpFile bitmap(path);
            return pt::codec::WriteBitmap(image, bitmap) == pt::codec::kOk &&
                   bitmap.Commit() == pt::codec::kOk;
        }
        case Writer::kGif:
            return pt::samples::WriteGif(image, path);
        case Writer::kPcd:
            return pt::samples::WritePcd(image, 0, path);
        case Writer::kPcx:
            return pt::samples::WritePcx(image, path);
        case Writer::kTga:
            return pt::samples::WriteTga(image, {}, path);
        case Writer::kQtJpeg:
            return WriteWithQt(image, "jpeg", path);
        case Writer::kQtPng:
            return WriteWithQt(image, "png", path);
        case Writer::kQtIco:
            return WriteWithQt(image, "ico", path);
        case Writer::kQtTiff:
            return WriteWithQt(image, "tiff", path);
        case Writer::kQtPpm:
            return WriteWithQt(image, "ppm", path);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!QDir().mkpath(QString::fromLocal8Bit(dir.c_str()))) {
        std::fprintf(stderr, "make_samples: cannot make %s\n", dir.c_str());
        return 1;
    }
    int failed = 0;
    for (int i = 0; i < static_cast<int>(std::size(kSamples)); ++i) {
        const Sample& sample = kSamples[i];
        const std::string path = dir + "/" + sample.file;
        if (!Write(sample.writer, Picture(i, sample.label, sample.width, sample.height), path)) {
            std::fprintf(stderr, "make_samples: cannot write %s\n", path.c_str());
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
