// The platform's picture services that the picture conversion uses: the standard loader
// and saver, the second loader (shaped like GDI+), pictures made from a bitmap handle,
// and the image box that holds a picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pt {

// A picture object, as the platform's loaders make it. Shared: the image box and the
// code that loaded it may both hold it; it is released with its last holder.
class Picture {
public:
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    virtual ~Picture() = default;
};
using PicturePtr = std::shared_ptr<Picture>;  // null: no picture

// A bitmap handle of the platform (a GDI bitmap on Windows); 0 is none.
using BitmapHandle = std::uintptr_t;

// The standard picture loader and saver.
class PictureFiles {
public:
    PictureFiles() = default;
    PictureFiles(const PictureFiles&) = delete;
    PictureFiles& operator=(const PictureFiles&) = delete;
    virtual ~PictureFiles() = default;

    // Loads the picture file at the path (no size, colour depth or position asked for)
    // and returns its picture, never null. Raises a RuntimeError for a file that it cannot
    // read: a missing file, a format that it does not read, a damaged picture.
    virtual PicturePtr LoadPicture(const std::string& path) = 0;

    // Whether the picture file at the path holds the whole picture and can be decoded in
    // bounded time: the check that every loader of the conversion makes before it
    // decodes. False for a picture cut short, damaged in its structure, over the pixel
    // limit or with more scans than any real picture; true for a format that the check
    // does not know. Raises the file's own error when it cannot be opened or read.
    virtual bool IsWholePicture(const std::string& path) = 0;

    // Saves the picture as a Windows bitmap file at the path, replacing an existing file.
    // Raises a RuntimeError when the file cannot be written (no permission, a missing
    // folder, a full disk) and when there is no picture (null); a file already at the path
    // then stays as it was.
    virtual void SavePicture(const PicturePtr& picture, const std::string& path) = 0;
};

// The start-up input of the second loader: the published GDI+ start-up record.
struct GdiplusStartupInput {
    std::uint32_t version = 1;
    void* debugEventCallback = nullptr;
    bool suppressBackgroundThread = false;
    bool suppressExternalCodecs = false;
};

// A bitmap object of the second loader (a GDI+ bitmap on Windows); null is none.
struct FallbackBitmapObject;
using FallbackBitmap = FallbackBitmapObject*;

// The second, independent picture loader, in the shape of GDI+: start it, make a bitmap
// from a file, make a bitmap handle of it over a background colour, dispose of the bitmap,
// shut it down. Every call but Shutdown returns a status, 0 meaning success. A call may
// raise a RuntimeError when the loader itself cannot be bound (library or entry missing).
class FallbackPictureLoader {
public:
    FallbackPictureLoader() = default;
    FallbackPictureLoader(const FallbackPictureLoader&) = delete;
    FallbackPictureLoader& operator=(const FallbackPictureLoader&) = delete;
    virtual ~FallbackPictureLoader() = default;

    // Starts the loader with the input record. `output` is the place of the start-up
    // output (here a zeroed 32-bit variable; nothing is written to it while the input
    // does not suppress the background thread). Sets `token` on success; the token is
    // held until Shutdown.
    virtual std::int32_t Startup(std::uintptr_t& token, const GdiplusStartupInput& input,
                                 std::uint32_t* output) = 0;
    // Makes a bitmap of the picture file at the path (UTF-8; the platform hands it on in
    // its own form, UTF-16 for GDI+). Sets `bitmap` on success; non-zero for a file it
    // cannot read.
    virtual std::int32_t CreateBitmapFromFile(const std::string& path, FallbackBitmap& bitmap) = 0;
    // Makes a bitmap handle of the bitmap, translucent pixels laid over `background`
    // (0xAARRGGBB). The caller owns the handle: it goes to PictureFactory, which takes it.
    virtual std::int32_t CreateHBitmapFromBitmap(FallbackBitmap bitmap, BitmapHandle& handle,
                                                 std::uint32_t background) = 0;
    // Releases the bitmap (not a handle made of it).
    virtual std::int32_t DisposeImage(FallbackBitmap bitmap) = 0;
    // Ends the use that Startup began.
    virtual void Shutdown(std::uintptr_t token) = 0;
};

// The published picture description record (PICTDESC) for a bitmap.
struct PictureDescription {
    std::uint32_t size = 20;     // size of the record as the platform lays it out
    std::uint32_t type = 1;      // 1: bitmap
    BitmapHandle bitmap = 0;     // the bitmap handle
    std::uintptr_t palette = 0;  // 0: none
    std::uint32_t reserved = 0;  // the rest of the record's union
};

// An interface identifier (GUID), field by field.
struct InterfaceId {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};

// Pictures made from a bitmap handle: the counterpart of OleCreatePictureIndirect.
class PictureFactory {
public:
    PictureFactory() = default;
    PictureFactory(const PictureFactory&) = delete;
    PictureFactory& operator=(const PictureFactory&) = delete;
    virtual ~PictureFactory() = default;

    // Makes a picture object of the description, asked for through the interface
    // identifier. With `own` non-zero the picture owns the handle and deletes it when it
    // is released. Sets `picture` (null when the creation failed) and returns the
    // platform's result code (0 for success). May raise a RuntimeError when the function
    // itself cannot be bound (library or entry missing).
    virtual std::int32_t CreatePictureIndirect(const PictureDescription& description,
                                               const InterfaceId& interfaceId, std::int32_t own,
                                               PicturePtr& picture) = 0;
};

// The image box that serves as a picture holder (the start-up window's TmpImageBox).
class ImageBox {
public:
    ImageBox() = default;
    ImageBox(const ImageBox&) = delete;
    ImageBox& operator=(const ImageBox&) = delete;
    virtual ~ImageBox() = default;

    // Puts the picture into the box, dropping the one it held. Raises a RuntimeError when
    // the box cannot take it (then it keeps the one it held).
    virtual void SetPicture(const PicturePtr& picture) = 0;
    // The picture in the box, null when it holds none. Raises a RuntimeError when it
    // cannot be read.
    virtual PicturePtr GetPicture() = 0;
    // Empties the box: it holds an empty picture and releases the one it held. Raises a
    // RuntimeError when it cannot.
    virtual void ClearPicture() = 0;
};

}  // namespace pt
