// The picture conversion: a picture file becomes a Windows bitmap through the platform's
// own picture loading, for pictures that the outside converter rejected. The picture is
// loaded (the standard loader, then the second loader), put into an image box, saved as
// a bitmap, and the box emptied again; a failure becomes a status and a description.
#pragma once

#include <cstdint>
#include <string>

#include "shared/services/Pictures.h"

namespace pt {

// Status codes of ConvertPictureToBitmap, by the stage at which the error came.
enum ConvertStatus : std::int16_t {
    kConvertDone = 0,         // the bitmap was written and the box emptied again
    kConvertLoadFailed = 9,   // stage 0: loading the picture or putting it into the box
    kConvertSaveFailed = 8,   // stage 1: saving the box's picture as the bitmap
    kConvertClearFailed = 7,  // stage 2: emptying the box after saving
};

// What a converter returns for a picture whole in its structure whose pixel data it found
// cut or corrupt (the converters' own kDamaged; a test ties the two): no loader of the
// picture conversion may take that picture in the same attempt.
inline constexpr std::int16_t kConverterFoundDamage = 5;

// The automation dispatch interface, {00020400-0000-0000-C000-000000000046}.
inline constexpr InterfaceId kIIDDispatch = {
    0x00020400, 0, 0, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class ImgAPI {
public:
    struct Services {
        PictureFiles& files;
        FallbackPictureLoader& gdiplus;
        PictureFactory& pictures;
    };

    explicit ImgAPI(const Services& services) : s_(services) {}
    ImgAPI(const ImgAPI&) = delete;
    ImgAPI& operator=(const ImgAPI&) = delete;

    // Loads the picture at `source`, puts it into the box, saves the box's picture as a
    // bitmap at `destination` and empties the box. Returns a ConvertStatus; on an error
    // the status tells the stage and the error's description is kept for
    // GetLastErrorDescription. Raises nothing.
    std::int16_t ConvertPictureToBitmap(ImageBox& box, const std::string& source,
                                        const std::string& destination);

    // Whether the picture file at `path`, which goes to the desktop as it is (a bitmap),
    // holds the whole picture: kConvertDone, or kConvertLoadFailed with the invalid-picture
    // description kept for GetLastErrorDescription when the platform's check refuses it
    // (cut short, damaged, hostile), as a damaged picture that the loaders refuse ends.
    // Raises the file's own error when it cannot be read.
    std::int16_t CheckPictureFile(const std::string& path);

    // The end of an attempt whose converter found the picture damaged in its pixel data
    // (kConverterFoundDamage): no loader runs; kConvertLoadFailed with the invalid-picture
    // description kept for GetLastErrorDescription, as a damaged picture that the loaders
    // refuse ends.
    std::int16_t RefuseDamagedPicture();

    // The picture through the standard loader or, when that fails, the second loader;
    // the second loader's invalid-picture error passes to the caller.
    PicturePtr LoadPictureFile(const std::string& path);

    // The picture through the second loader, started and shut down within the call;
    // raises the invalid-picture error (481) when it cannot start, read the file or make
    // a bitmap handle.
    PicturePtr LoadPictureWithGdiPlus(const std::string& path);

    // A picture that owns the handle, or none (null) for handle 0 or a failed creation.
    PicturePtr PictureFromBitmapHandle(BitmapHandle handle);

    // The description of the last error that ConvertPictureToBitmap caught in this run,
    // empty before the first.
    std::string GetLastErrorDescription() const { return lastErrorDescription_; }

private:
    Services s_;
    std::string lastErrorDescription_;  // `LastErrorDescription`: never cleared in a run
};

}  // namespace pt
