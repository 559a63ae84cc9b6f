// A bitmap handle on Linux: a decoded image on the heap, made by the second picture
// loader and taken over by the picture factory (as a GDI bitmap goes from GDI+ to a
// picture object on Windows).
#pragma once

#include <QImage>
#include <utility>

#include "shared/services/Pictures.h"

namespace pt::qt {

inline BitmapHandle MakeBitmapHandle(QImage image) {
    return reinterpret_cast<BitmapHandle>(new QImage(std::move(image)));
}

// The image of a live handle.
inline const QImage& BitmapOfHandle(BitmapHandle handle) {
    return *reinterpret_cast<const QImage*>(handle);
}

inline void DeleteBitmapHandle(BitmapHandle handle) {
    delete reinterpret_cast<QImage*>(handle);
}

}  // namespace pt::qt
