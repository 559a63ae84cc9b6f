// The bitmap that the X11 wallpaper draws, read fast when it is of the kind the
// converters write (24 bits a pixel, uncompressed, rows bottom-up or top-down): straight
// from the file into the image's rows, which have the file's own layout, or, for a
// picture that will only be drawn much smaller, reduced while it is read, so that the
// whole picture never stands in memory. It also gives the picture a few rows at a time (a
// part of them, or reduced): what a wallpaper drawn in strips needs, never the whole
// picture. Any other bitmap (a copied .BMP picture of another kind) goes through Qt's
// general reader, which holds it whole.
#pragma once

#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pt::qt {

class WallpaperBitmap {
public:
    // Opens the file and reads its header.
    explicit WallpaperBitmap(const std::string& file);
    WallpaperBitmap(const WallpaperBitmap&) = delete;
    WallpaperBitmap& operator=(const WallpaperBitmap&) = delete;
    ~WallpaperBitmap();

    // False when the file cannot be opened or is no bitmap of ours that Qt might read
    // either: the header of a bitmap the converters write is whole, and any other file is
    // left to Qt's reader (which may still fail in Read).
    bool ok() const { return ok_; }

    // The picture, or a null image when it cannot be read (damaged, cut short, over the
    // pixel limit). `drawnAtMost`, when valid, is the largest size the picture will be
    // drawn at: a bitmap of ours at least twice as large in both sides comes back
    // reduced by the largest whole factor that keeps it at least as large as that, each
    // pixel the average of the block it stands for (the blocks at the right and bottom
    // edges may be narrower).
    QImage Read(QSize drawnAtMost = {});

    // The picture's size; empty when it cannot be read (Qt's reader, for a bitmap not of
    // ours, reads it whole here).
    QSize Size();

    // Rows `top` to `top + count - 1` (counted from the top) of the columns `left` to
    // `left + width - 1`, each 3 bytes a pixel (blue, green, red), row i at
    // `out + i * outStride`; only those bytes are read from the file. The range lies within
    // Size(). False when the file cannot be read.
    bool ReadRows(int top, int count, int left, int width, std::uint8_t* out,
                  std::size_t outStride);

    // The whole factor that a picture drawn at most `drawnAtMost` large is reduced by, as
    // Read reduces it (1: not reduced).
    int Reduction(QSize drawnAtMost);
    // What reading a reduced row needs of its own: one for each thread that reads them.
    struct Scratch {
        std::vector<std::uint8_t> strip;  // the file's rows of one reduced row
        std::vector<std::uint16_t> sums;  // their columns added up
    };
    // Row `y` of the picture reduced by `factor` (see Read): Reduced(factor).width() pixels
    // of 3 bytes into `out`. Reading the rows in order reads each part of the file once.
    // Several threads may read rows at once, each with a scratch of its own, once Size()
    // has been asked (which reads a bitmap not of ours); false when the file cannot be
    // read.
    bool ReducedRow(int factor, int y, std::uint8_t* out, Scratch& scratch) const;
    bool ReducedRow(int factor, int y, std::uint8_t* out) {
        return ReducedRow(factor, y, out, scratch_);
    }
    QSize Reduced(int factor);

private:
    QImage ReadWhole();
    QImage ReadReduced(int factor);
    bool Foreign();  // a bitmap not of ours, read whole by Qt into foreign_ (BGR888)
    // ReadRows of a bitmap of ours.
    bool ReadOwnRows(int top, int count, int left, int width, std::uint8_t* out,
                     std::size_t outStride) const;

    std::string file_;
    int fd_ = -1;
    bool ok_ = false;
    bool own_ = false;  // one of ours: read here, not by Qt
    int width_ = 0;
    int height_ = 0;
    bool bottomUp_ = true;
    qint64 offset_ = 0;  // where the rows start
    qint64 stride_ = 0;  // bytes of one row in the file
    QImage foreign_;
    bool foreignRead_ = false;
    Scratch scratch_;
};

}  // namespace pt::qt
