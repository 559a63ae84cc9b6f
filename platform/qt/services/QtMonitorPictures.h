// The pictures of several monitors through Qt: a picture's shape from its header
// (QImageReader, with the orientation its EXIF data records), and the composed bitmap
// drawn with QPainter and written by the codec's bitmap writer.
#pragma once

#include <QImage>

#include "shared/services/Monitors.h"

namespace pt::qt {

class QtMonitorPictures : public MonitorPictures {
public:
    PictureShape ShapeOf(const std::string& path) override;
    void Start(std::int32_t width, std::int32_t height) override;
    ScreenRect Open(const std::string& path) override;
    void Draw(const ScreenRect& target, const ScreenRect& clip) override;
    void Save(const std::string& path) override;

private:
    QImage canvas_;
    QImage picture_;
};

}  // namespace pt::qt
