#include "changer/ImgAPI.h"

#include "shared/RuntimeError.h"

namespace pt {

std::int16_t ImgAPI::ConvertPictureToBitmap(ImageBox& box, const std::string& source,
                                            const std::string& destination) {
    static constexpr std::int16_t kCodeOfStage[] = {kConvertLoadFailed, kConvertSaveFailed,
                                                    kConvertClearFailed};
    std::int16_t stage = 0;
    try {
        const PicturePtr picture = LoadPictureFile(source);
        box.SetPicture(picture);
        stage = 1;
        s_.files.SavePicture(box.GetPicture(), destination);
        stage = 2;
        box.ClearPicture();
        return kConvertDone;
    } catch (...) {
        lastErrorDescription_ = ErrorInFlight().description();
        return kCodeOfStage[stage];
    }
}

std::int16_t ImgAPI::CheckPictureFile(const std::string& path) {
    if (s_.files.IsWholePicture(path)) return kConvertDone;
    return RefuseDamagedPicture();
}

std::int16_t ImgAPI::RefuseDamagedPicture() {
    lastErrorDescription_ = StandardDescription(kInvalidPicture);
    return kConvertLoadFailed;
}

PicturePtr ImgAPI::LoadPictureFile(const std::string& path) {
    try {
        return s_.files.LoadPicture(path);
    } catch (...) {
        ErrorInFlight();  // the standard loader's own description is dropped
    }
    return LoadPictureWithGdiPlus(path);
}

PicturePtr ImgAPI::LoadPictureWithGdiPlus(const std::string& path) {
    const GdiplusStartupInput input;  // version 1, no callback, nothing suppressed
    std::uint32_t output = 0;
    std::uintptr_t token = 0;
    if (s_.gdiplus.Startup(token, input, &output) == 0) {
        FallbackBitmap bitmap = nullptr;
        std::int32_t status = s_.gdiplus.CreateBitmapFromFile(path, bitmap);
        PicturePtr picture;
        if (status == 0) {
            BitmapHandle handle = 0;
            status = s_.gdiplus.CreateHBitmapFromBitmap(bitmap, handle, 0);
            picture = PictureFromBitmapHandle(handle);
            s_.gdiplus.DisposeImage(bitmap);
        }
        s_.gdiplus.Shutdown(token);
        if (status == 0) return picture;
    }
    throw RuntimeError(kInvalidPicture, "ピクチャが不正です。");
}

PicturePtr ImgAPI::PictureFromBitmapHandle(BitmapHandle handle) {
    if (handle == 0) return nullptr;
    PictureDescription description;
    description.bitmap = handle;
    PicturePtr picture;
    // The result code is not examined: a failed creation leaves no picture.
    s_.pictures.CreatePictureIndirect(description, kIIDDispatch, -1, picture);
    return picture;
}

}  // namespace pt
