// In-memory stand-ins for the picture services. They share one call log, so a test can
// see the order of the calls across them, and each can be told to fail.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shared/RuntimeError.h"
#include "shared/services/Pictures.h"

namespace pt::fake {

// A picture named after where it came from: "std:PATH" (standard loader), "gdi:PATH"
// (second loader).
struct FakePicture : Picture {
    explicit FakePicture(std::string n) : name(std::move(n)) {}
    std::string name;
};

// The name of a fake picture, "none" for null.
std::string NameOf(const PicturePtr& picture);

using CallLog = std::vector<std::string>;

class FakePictureFiles : public PictureFiles {
public:
    explicit FakePictureFiles(CallLog& log) : log_(log) {}
    // "load PATH"; a path in `readable` gives "std:PATH", any other raises `loadFailure`.
    PicturePtr LoadPicture(const std::string& path) override;
    // "check PATH"; false for a path in `damaged`.
    bool IsWholePicture(const std::string& path) override;
    // "save NAME PATH"; raises the failure set for the path, object-not-set for null.
    void SavePicture(const PicturePtr& picture, const std::string& path) override;

    std::set<std::string> readable;
    std::set<std::string> damaged;
    RuntimeError loadFailure{kInvalidPicture};
    std::map<std::string, RuntimeError> saveFailures;
    std::set<std::string> saveOutOfMemory;     // paths whose save fails to allocate (bad_alloc)
    std::map<std::string, std::string> saved;  // path -> picture name

private:
    CallLog& log_;
};

class FakeGdiPlus : public FallbackPictureLoader {
public:
    explicit FakeGdiPlus(CallLog& log) : log_(log) {}
    // "startup": `startupStatus`; the token is 77.
    std::int32_t Startup(std::uintptr_t& token, const GdiplusStartupInput& input,
                         std::uint32_t* output) override;
    // "bitmap PATH": 0 for a path in `readable`, else 2 (invalid parameter).
    std::int32_t CreateBitmapFromFile(const std::string& path, FallbackBitmap& bitmap) override;
    // "hbitmap background=B": a new handle (even when `hbitmapStatus` is not 0, unless
    // `noHandle`), status `hbitmapStatus`.
    std::int32_t CreateHBitmapFromBitmap(FallbackBitmap bitmap, BitmapHandle& handle,
                                         std::uint32_t background) override;
    std::int32_t DisposeImage(FallbackBitmap bitmap) override;  // "dispose"
    void Shutdown(std::uintptr_t token) override;               // "shutdown TOKEN"

    std::set<std::string> readable;
    std::int32_t startupStatus = 0;
    std::int32_t hbitmapStatus = 0;
    bool noHandle = false;
    std::optional<GdiplusStartupInput> lastInput;
    std::optional<std::uint32_t> lastOutputValue;  // the output place's value at start-up
    std::map<BitmapHandle, std::string> handlePaths;
    int liveBitmaps = 0;

private:
    CallLog& log_;
    std::vector<std::unique_ptr<std::string>> bitmaps_;  // each bitmap is its path
    BitmapHandle nextHandle_ = 0x100;
};

class FakePictureFactory : public PictureFactory {
public:
    FakePictureFactory(CallLog& log, FakeGdiPlus& gdiplus) : log_(log), gdiplus_(gdiplus) {}
    // "picture HANDLE own=OWN": "gdi:PATH" of the handle, none when `fail`.
    std::int32_t CreatePictureIndirect(const PictureDescription& description,
                                       const InterfaceId& interfaceId, std::int32_t own,
                                       PicturePtr& picture) override;

    bool fail = false;
    std::optional<PictureDescription> lastDescription;
    std::optional<InterfaceId> lastInterface;

private:
    CallLog& log_;
    FakeGdiPlus& gdiplus_;
};

class FakeImageBox : public ImageBox {
public:
    explicit FakeImageBox(CallLog& log) : log_(log) {}
    void SetPicture(const PicturePtr& picture) override;  // "box set NAME"
    PicturePtr GetPicture() override;                     // "box get"
    void ClearPicture() override;                         // "box clear"

    PicturePtr picture;
    std::optional<RuntimeError> setFailure, getFailure, clearFailure;

private:
    CallLog& log_;
};

}  // namespace pt::fake
