// The picture services on Linux: the standard loader over Qt's QImageReader (the decoder
// the file's own bytes name, EXIF orientation applied), the saver writing a 24-bit
// Windows bitmap, pictures made from the second loader's bitmap handles, and the image
// box that holds a picture.
#pragma once

#include <QImage>

#include "shared/services/Pictures.h"

namespace pt::qt {

// A picture on Linux: a decoded image.
class QtPicture : public Picture {
public:
    explicit QtPicture(QImage image) : image_(std::move(image)) {}
    const QImage& image() const { return image_; }

private:
    QImage image_;
};

class QtPictureFiles : public PictureFiles {
public:
    // Raises the file error of the path (file not found, permission denied, ...) when the
    // file cannot be opened, invalid picture (481) for one that is not a picture Qt reads
    // here or is damaged, out of memory for one over the pixel limit.
    PicturePtr LoadPicture(const std::string& path) override;
    // The converters' completeness check on the file, its format told from its bytes.
    bool IsWholePicture(const std::string& path) override;
    // Writes through a temporary file beside the path that then replaces it. Raises the
    // file error (permission denied, path not found, disk full, ...); object not set for
    // no picture, invalid picture for a picture of another platform.
    void SavePicture(const PicturePtr& picture, const std::string& path) override;
};

// Takes bitmap handles of the second loader (GmFallbackLoader). Any interface
// identifier is answered with the same picture object; result 0, or E_INVALIDARG (no
// picture) for a description that is not a bitmap with a handle.
class QtPictureFactory : public PictureFactory {
public:
    std::int32_t CreatePictureIndirect(const PictureDescription& description,
                                       const InterfaceId& interfaceId, std::int32_t own,
                                       PicturePtr& picture) override;
};

// The changer's TmpImageBox: it holds the picture (it never shows it); no call fails.
class QtImageBox : public ImageBox {
public:
    void SetPicture(const PicturePtr& picture) override { picture_ = picture; }
    PicturePtr GetPicture() override { return picture_; }
    void ClearPicture() override { picture_.reset(); }

private:
    PicturePtr picture_;
};

}  // namespace pt::qt
