#include "platform/qt/services/QtPictures.h"

#include <fcntl.h>
#include <unistd.h>

#include <QString>
#include <cerrno>

#include "codec/BmpWriter.h"
#include "codec/ByteReader.h"
#include "codec/Complete.h"
#include "codec/qt/QtPictureReader.h"
#include "platform/qt/services/PosixErrors.h"
#include "platform/qt/services/QtBitmapHandle.h"
#include "shared/RuntimeError.h"

namespace pt::qt {

PicturePtr QtPictureFiles::LoadPicture(const std::string& path) {
    // The file's own error first (missing, no permission), as the platform reports it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ErrorFromErrno(errno);
    ::close(fd);

    QImage image;
    switch (codec::ReadPicture(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())),
                               image)) {
        case codec::kOk:
            return std::make_shared<QtPicture>(std::move(image));
        case codec::kTooLarge:
            throw RuntimeError(kOutOfMemory);
        default:
            throw RuntimeError(kInvalidPicture);
    }
}

bool QtPictureFiles::IsWholePicture(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ErrorFromErrno(errno);
    ::close(fd);
    codec::FileSource file(path.c_str());
    if (!file.ok()) throw ErrorFromErrno(EIO);
    codec::ByteReader in(file);
    return codec::CheckPicture(codec::SniffFormat(in), in) == codec::kOk;
}

void QtPictureFiles::SavePicture(const PicturePtr& picture, const std::string& path) {
    if (!picture) throw RuntimeError(kObjectNotSet);
    const auto* qt = dynamic_cast<const QtPicture*>(picture.get());
    if (!qt || qt->image().isNull()) throw RuntimeError(kInvalidPicture);
    codec::BmpFile bitmap(path);
    codec::Status s = codec::WriteBitmap(qt->image(), bitmap);
    if (s == codec::kOk) s = bitmap.Commit();
    if (s == codec::kOk) return;
    if (s == codec::kTooLarge) throw RuntimeError(kOutOfMemory);
    throw ErrorFromErrno(bitmap.error() != 0 ? bitmap.error() : EIO, kPathNotFound);
}

std::int32_t QtPictureFactory::CreatePictureIndirect(const PictureDescription& description,
                                                     const InterfaceId&, std::int32_t own,
                                                     PicturePtr& picture) {
    constexpr std::int32_t kInvalidArg = static_cast<std::int32_t>(0x80070057);
    picture.reset();
    if (description.type != 1 || description.bitmap == 0) return kInvalidArg;
    QImage image = BitmapOfHandle(description.bitmap);  // shares the pixels
    if (own) DeleteBitmapHandle(description.bitmap);
    picture = std::make_shared<QtPicture>(std::move(image));
    return 0;
}

}  // namespace pt::qt
