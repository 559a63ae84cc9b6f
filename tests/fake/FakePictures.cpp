#include "tests/fake/FakePictures.h"

#include <cstdio>
#include <new>

namespace pt::fake {

std::string NameOf(const PicturePtr& picture) {
    if (!picture) return "none";
    const auto* fake = dynamic_cast<const FakePicture*>(picture.get());
    return fake ? fake->name : "foreign";
}

PicturePtr FakePictureFiles::LoadPicture(const std::string& path) {
    log_.push_back("load " + path);
    if (!readable.count(path)) throw loadFailure;
    return std::make_shared<FakePicture>("std:" + path);
}

bool FakePictureFiles::IsWholePicture(const std::string& path) {
    log_.push_back("check " + path);
    return !damaged.count(path);
}

void FakePictureFiles::SavePicture(const PicturePtr& picture, const std::string& path) {
    log_.push_back("save " + NameOf(picture) + " " + path);
    if (auto it = saveFailures.find(path); it != saveFailures.end()) throw it->second;
    if (saveOutOfMemory.count(path)) throw std::bad_alloc();
    if (!picture) throw RuntimeError(kObjectNotSet);
    saved[path] = NameOf(picture);
}

std::int32_t FakeGdiPlus::Startup(std::uintptr_t& token, const GdiplusStartupInput& input,
                                  std::uint32_t* output) {
    log_.push_back("startup");
    lastInput = input;
    lastOutputValue = output ? std::optional<std::uint32_t>(*output) : std::nullopt;
    if (startupStatus != 0) return startupStatus;
    token = 77;
    return 0;
}

std::int32_t FakeGdiPlus::CreateBitmapFromFile(const std::string& path, FallbackBitmap& bitmap) {
    log_.push_back("bitmap " + path);
    if (!readable.count(path)) return 2;
    bitmaps_.push_back(std::make_unique<std::string>(path));
    bitmap = reinterpret_cast<FallbackBitmap>(bitmaps_.back().get());
    ++liveBitmaps;
    return 0;
}

std::int32_t FakeGdiPlus::CreateHBitmapFromBitmap(FallbackBitmap bitmap, BitmapHandle& handle,
                                                  std::uint32_t background) {
    char text[32];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(background));
    log_.push_back(std::string("hbitmap background=") + text);
    if (!noHandle) {
        handle = nextHandle_++;
        handlePaths[handle] = *reinterpret_cast<const std::string*>(bitmap);
    }
    return hbitmapStatus;
}

std::int32_t FakeGdiPlus::DisposeImage(FallbackBitmap) {
    log_.push_back("dispose");
    --liveBitmaps;
    return 0;
}

void FakeGdiPlus::Shutdown(std::uintptr_t token) {
    log_.push_back("shutdown " + std::to_string(token));
}

std::int32_t FakePictureFactory::CreatePictureIndirect(const PictureDescription& description,
                                                       const InterfaceId& interfaceId,
                                                       std::int32_t own, PicturePtr& picture) {
    log_.push_back("picture " + std::to_string(description.bitmap) + " own=" + std::to_string(own));
    lastDescription = description;
    lastInterface = interfaceId;
    if (fail) {
        picture = nullptr;
        return static_cast<std::int32_t>(0x80004005);  // E_FAIL
    }
    picture = std::make_shared<FakePicture>("gdi:" + gdiplus_.handlePaths[description.bitmap]);
    return 0;
}

void FakeImageBox::SetPicture(const PicturePtr& p) {
    log_.push_back("box set " + NameOf(p));
    if (setFailure) throw *setFailure;
    picture = p;
}

PicturePtr FakeImageBox::GetPicture() {
    log_.push_back("box get");
    if (getFailure) throw *getFailure;
    return picture;
}

void FakeImageBox::ClearPicture() {
    log_.push_back("box clear");
    if (clearFailure) throw *clearFailure;
    picture = nullptr;
}

}  // namespace pt::fake
