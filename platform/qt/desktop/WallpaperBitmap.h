// The bitmap that the X11 wallpaper draws, read fast when it is of the kind the
// converters write (24 bits a pixel, uncompressed, rows bottom-up or top-down): straight
// from the file into the image's rows, which have the file's own layout, or, for a
// picture that will only be drawn much smaller, reduced while it is read, so that the
// whole picture never stands in memory. Any other bitmap (a copied .BMP picture of
// another kind) goes through Qt's general reader.
#pragma once

#include <QImage>
#include <QSize>
#include <string>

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

private:
    QImage ReadWhole();
    QImage ReadReduced(int factor);

    std::string file_;
    int fd_ = -1;
    bool ok_ = false;
    bool own_ = false;  // one of ours: read here, not by Qt
    int width_ = 0;
    int height_ = 0;
    bool bottomUp_ = true;
    qint64 offset_ = 0;  // where the rows start
    qint64 stride_ = 0;  // bytes of one row in the file
};

}  // namespace pt::qt
