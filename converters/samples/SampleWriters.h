// Writers of our own for the sample pictures and the tests, for the formats that Qt does
// not write: Photo CD, PCX, TGA and (through giflib) GIF.
#pragma once

#include <QImage>
#include <string>

namespace pt::samples {

// A Photo CD image pac of the picture as it is to be shown, with the rotation byte
// (0: none, 1: a quarter turn left, 2: a half turn, 3: a quarter turn right). The stored
// base image is landscape 768x512, so the picture is turned the other way before it is
// stored; it is scaled to fit. The two smaller images of the pac are written too.
bool WritePcd(const QImage& picture, int rotation, const std::string& path);

// A 24-bit PCX (three run-length coded planes).
bool WritePcx(const QImage& picture, const std::string& path);

struct TgaOptions {
    int bits = 24;            // 16 (5-5-5), 24 or 32 (opaque alpha)
    bool runLength = false;   // type 10 instead of 2
    bool topDown = false;     // origin at the top
    bool rightToLeft = false;
};
bool WriteTga(const QImage& picture, const TgaOptions& options, const std::string& path);

// A GIF of the picture in a fixed 6x6x6 colour cube.
bool WriteGif(const QImage& picture, const std::string& path);

}  // namespace pt::samples
