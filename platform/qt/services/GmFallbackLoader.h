// The second picture loader on Linux: GraphicsMagick, a decoder independent of Qt's, in
// the shape of GDI+. Only the system's picture formats are read, each by the decoder the
// file's own bytes name (the file is read by us and handed over as bytes, so no part of
// its name is ever taken as an instruction), within limits on width, height, pixels and
// memory. Its library is opened (dlopen) when the loader is first started, so that a run
// that never reaches the fallback loads none of it.
#pragma once

#include "shared/services/Pictures.h"

namespace pt::qt {

// Statuses, after GDI+'s: 0 ok, 2 invalid parameter (a damaged picture, a path too
// long), 3 out of memory (over a limit), 10 file not found (cannot be read), 13 unknown
// image format, 17 unsupported version, 18 not initialized (the library is missing).
class GmFallbackLoader : public FallbackPictureLoader {
public:
    // Opens and starts GraphicsMagick once per process (18 when its library or a function
    // of it is missing); later starts only hand out tokens.
    std::int32_t Startup(std::uintptr_t& token, const GdiplusStartupInput& input,
                         std::uint32_t* output) override;
    // The first picture of the file (the first frame of an animation): 10 when the file
    // cannot be read, 13 for a format not among the system's, 2 for a damaged or
    // truncated picture, 3 for one over a limit.
    std::int32_t CreateBitmapFromFile(const std::string& path, FallbackBitmap& bitmap) override;
    // A handle of a 32-bit image (see QtBitmapHandle.h), translucent pixels laid over the
    // background colour; 3 when there is no memory for it.
    std::int32_t CreateHBitmapFromBitmap(FallbackBitmap bitmap, BitmapHandle& handle,
                                         std::uint32_t background) override;
    // Releases the decoded picture; 2 for no bitmap.
    std::int32_t DisposeImage(FallbackBitmap bitmap) override;
    // GraphicsMagick stays started for the next use.
    void Shutdown(std::uintptr_t token) override;
};

}  // namespace pt::qt
