// The picture services on Windows: the standard picture loader and saver
// (OleLoadPicturePath, IPicture::SaveAsFile), GDI+ from "GDIPlus" as the second loader,
// pictures made from a bitmap handle by OleCreatePictureIndirect of olepro32.dll, and the
// start-up window's image box.
#pragma once

#include "shared/services/Pictures.h"

struct IUnknown;

namespace pt::win32 {

class Win32Api;

// A picture object of the system: the COM object the loaders made, released with the last
// holder.
class Win32Picture : public Picture {
public:
    // Takes over one reference of `object`.
    explicit Win32Picture(IUnknown* object) : object_(object) {}
    ~Win32Picture() override;
    IUnknown* object() const { return object_; }

private:
    IUnknown* object_;
};

class Win32PictureFiles : public PictureFiles {
public:
    explicit Win32PictureFiles(Win32Api& api) : api_(api) {}

    // OleLoadPicturePath with the full path (wide text), asked for IPicture, once the file
    // has passed the completeness check. A path that is no file raises file not found; a
    // file that the loader cannot read the error of its result (invalid picture for a
    // format it does not read or a damaged picture).
    PicturePtr LoadPicture(const std::string& path) override;
    // The converters' completeness check on the file, its format told from its bytes, and
    // for a JPEG the check of its scan data (a cut or corrupt scan, which the system's
    // loaders fill in, is refused); LoadPicture and the GDI+ loader run it first (a picture that
    // fails it: invalid picture, or out of memory over the pixel limit; GDI+ statuses 2 and 3).
    bool IsWholePicture(const std::string& path) override;
    // Draws the picture (IPicture::Render) into a 24-bit bitmap of its size and writes
    // that as a Windows bitmap file to a temporary file beside the path, which then
    // replaces it (MoveFileExA). IPicture::SaveAsFile is not used: it keeps a picture
    // loaded from a GIF or JPEG file in that format. No picture raises object not set;
    // a picture that cannot be drawn invalid picture or its result's error; the file's
    // errors as the system reports them (a read-only file: permission denied).
    void SavePicture(const PicturePtr& picture, const std::string& path) override;

private:
    Win32Api& api_;
};

// GDI+ bound by name from "GDIPlus"; each call hands its arguments on and returns the
// GDI+ status.
class Win32GdiPlus : public FallbackPictureLoader {
public:
    explicit Win32GdiPlus(Win32Api& api) : api_(api) {}

    std::int32_t Startup(std::uintptr_t& token, const GdiplusStartupInput& input,
                         std::uint32_t* output) override;
    // A path that is not well-formed UTF-8 gives the invalid-parameter status (2). The file
    // passes the completeness check before GDI+ sees it: 2 for a picture cut short,
    // damaged or hostile, 3 over the pixel limit, 10 for a file that cannot be opened.
    std::int32_t CreateBitmapFromFile(const std::string& path, FallbackBitmap& bitmap) override;
    std::int32_t CreateHBitmapFromBitmap(FallbackBitmap bitmap, BitmapHandle& handle,
                                         std::uint32_t background) override;
    std::int32_t DisposeImage(FallbackBitmap bitmap) override;
    void Shutdown(std::uintptr_t token) override;

private:
    Win32Api& api_;
};

// OleCreatePictureIndirect of olepro32.dll with the 20-byte description as the platform
// lays it out.
class Win32PictureFactory : public PictureFactory {
public:
    explicit Win32PictureFactory(Win32Api& api) : api_(api) {}

    std::int32_t CreatePictureIndirect(const PictureDescription& description,
                                       const InterfaceId& interfaceId, std::int32_t own,
                                       PicturePtr& picture) override;

private:
    Win32Api& api_;
};

// The changer's TmpImageBox: it holds the picture (it never shows it); no call fails.
class Win32ImageBox : public ImageBox {
public:
    void SetPicture(const PicturePtr& picture) override { picture_ = picture; }
    PicturePtr GetPicture() override { return picture_; }
    void ClearPicture() override { picture_.reset(); }

private:
    PicturePtr picture_;
};

}  // namespace pt::win32
