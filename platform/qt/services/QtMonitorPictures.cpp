#include "platform/qt/services/QtMonitorPictures.h"

#include <QImageReader>
#include <QPainter>
#include <cerrno>
#include <filesystem>

#include "codec/BmpWriter.h"
#include "codec/qt/QtPictureReader.h"
#include "platform/qt/services/PosixErrors.h"
#include "shared/RuntimeError.h"

namespace pt::qt {

namespace {

QRect ToQRect(const ScreenRect& r) {
    return QRect(r.left, r.top, r.width, r.height);
}

}  // namespace

PictureShape QtMonitorPictures::ShapeOf(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    reader.setDecideFormatFromContent(true);
    QSize size = reader.size();  // from the header; the pixels are not read
    if (!size.isValid() || size.isEmpty()) return PictureShape::kUnknown;
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
    if (size.width() == size.height()) return PictureShape::kSquare;
    return size.height() > size.width() ? PictureShape::kPortrait : PictureShape::kLandscape;
}

void QtMonitorPictures::Start(std::int32_t width, std::int32_t height) {
    codec::AllowLargestPictures();
    canvas_ = QImage(width, height, QImage::Format_RGB32);
    if (canvas_.isNull()) throw RuntimeError(kOutOfMemory);
    canvas_.fill(Qt::black);
}

ScreenRect QtMonitorPictures::Open(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw RuntimeError(kFileNotFound);
    codec::AllowLargestPictures();
    QImageReader reader(QString::fromStdString(path), "bmp");
    picture_ = reader.read();
    if (picture_.isNull()) throw RuntimeError(kInvalidPicture);
    return {0, 0, picture_.width(), picture_.height()};
}

void QtMonitorPictures::Draw(const ScreenRect& target, const ScreenRect& clip) {
    if (canvas_.isNull() || picture_.isNull()) return;
    QPainter painter(&canvas_);
    painter.setClipRect(ToQRect(clip));
    const QRect to = ToQRect(target);
    if (to.size() == picture_.size()) {
        painter.drawImage(to.topLeft(), picture_);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(to, picture_);
    }
}

void QtMonitorPictures::Save(const std::string& path) {
    codec::BmpFile bitmap(path);
    codec::Status status = codec::WriteBitmap(canvas_, bitmap);
    if (status == codec::kOk) status = bitmap.Commit();
    if (status == codec::kTooLarge) throw RuntimeError(kOutOfMemory);
    if (status != codec::kOk) throw ErrorFromErrno(bitmap.error() != 0 ? bitmap.error() : EIO);
}

}  // namespace pt::qt
