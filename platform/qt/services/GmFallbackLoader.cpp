#include "platform/qt/services/GmFallbackLoader.h"

#include <dlfcn.h>
#include <magick/api.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <new>
#include <vector>

#include "codec/ByteReader.h"
#include "codec/Codec.h"
#include "codec/Complete.h"
#include "codec/Sniff.h"
#include "platform/qt/services/QtBitmapHandle.h"

namespace pt::qt {

namespace {

enum GpStatus : std::int32_t {
    kGpOk = 0,
    kGpInvalidParameter = 2,
    kGpOutOfMemory = 3,
    kGpFileNotFound = 10,
    kGpUnknownImageFormat = 13,
    kGpUnsupportedVersion = 17,
    kGpNotInitialized = 18,
};

// GraphicsMagick's functions, from its library opened when the loader is first started:
// a run that never reaches the fallback loads none of it (nor the many libraries it
// needs). Typed by its own declarations.
struct Magick {
    decltype(&::InitializeMagick) InitializeMagick;
    decltype(&::SetMagickResourceLimit) SetMagickResourceLimit;
    decltype(&::GetExceptionInfo) GetExceptionInfo;
    decltype(&::DestroyExceptionInfo) DestroyExceptionInfo;
    decltype(&::CloneImageInfo) CloneImageInfo;
    decltype(&::DestroyImageInfo) DestroyImageInfo;
    decltype(&::BlobToImage) BlobToImage;
    decltype(&::DispatchImage) DispatchImage;
    decltype(&::DestroyImage) DestroyImage;
    decltype(&::DestroyImageList) DestroyImageList;
};

template <typename F>
bool Find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// The functions, or null when the library or one of them is missing. The library stays
// open for the rest of the process.
const Magick* OpenMagick() {
    static const Magick* magick = []() -> const Magick* {
        void* library = dlopen(PT_GRAPHICSMAGICK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        static Magick m{};
        const bool all = Find(library, "InitializeMagick", m.InitializeMagick) &&
                         Find(library, "SetMagickResourceLimit", m.SetMagickResourceLimit) &&
                         Find(library, "GetExceptionInfo", m.GetExceptionInfo) &&
                         Find(library, "DestroyExceptionInfo", m.DestroyExceptionInfo) &&
                         Find(library, "CloneImageInfo", m.CloneImageInfo) &&
                         Find(library, "DestroyImageInfo", m.DestroyImageInfo) &&
                         Find(library, "BlobToImage", m.BlobToImage) &&
                         Find(library, "DispatchImage", m.DispatchImage) &&
                         Find(library, "DestroyImage", m.DestroyImage) &&
                         Find(library, "DestroyImageList", m.DestroyImageList);
        if (!all) {
            dlclose(library);
            return nullptr;
        }
        return &m;
    }();
    return magick;
}

// The functions once Startup has opened them.
const Magick& Gm() {
    return *OpenMagick();
}

constexpr magick_int64_t kMaxSide = 1 << 20;
constexpr magick_int64_t kMaxMemory = magick_int64_t{2048} << 20;  // bytes
constexpr std::streamoff kMaxFileBytes = std::streamoff{1} << 30;  // read whole into memory

// GraphicsMagick's decoder names of the system's formats.
const char* MagickName(codec::PictureFormat format) {
    using F = codec::PictureFormat;
    switch (format) {
        case F::kBmp:
            return "BMP";
        case F::kGif:
            return "GIF";
        case F::kJpeg:
            return "JPEG";
        case F::kPng:
            return "PNG";
        case F::kIco:
            return "ICO";
        case F::kTiff:
            return "TIFF";
        case F::kPcx:
            return "PCX";
        case F::kTga:
            return "TGA";
        case F::kPnm:
            return "PNM";
        case F::kPcd:
            return "PCD";
        case F::kUnknown:
            break;
    }
    return nullptr;
}

struct Bitmap {
    Image* image;
};

// The exception that a read reports into, emptied for each read. It lives as long as the
// process: GraphicsMagick's TIFF reader leaves libtiff's handlers, which every user of
// libtiff in the process shares, pointing at the exception of the last read, and Qt's TIFF
// reader then reports into it (an exception gone out of scope aborts the program).
ExceptionInfo& ReadException() {
    static ExceptionInfo exception;
    static bool used = false;
    if (used) Gm().DestroyExceptionInfo(&exception);
    Gm().GetExceptionInfo(&exception);
    used = true;
    return exception;
}

std::uint8_t Over(unsigned c, unsigned alpha, unsigned background) {
    return static_cast<std::uint8_t>((c * alpha + background * (255 - alpha) + 127) / 255);
}

}  // namespace

std::int32_t GmFallbackLoader::Startup(std::uintptr_t& token, const GdiplusStartupInput& input,
                                       std::uint32_t*) {
    if (input.version != 1) return kGpUnsupportedVersion;
    if (!OpenMagick()) return kGpNotInitialized;
    static std::once_flag started;
    std::call_once(started, [] {
        const Magick& gm = Gm();
        gm.InitializeMagick(nullptr);
        gm.SetMagickResourceLimit(WidthResource, kMaxSide);
        gm.SetMagickResourceLimit(HeightResource, kMaxSide);
        gm.SetMagickResourceLimit(PixelsResource, static_cast<magick_int64_t>(codec::kMaxPixels));
        gm.SetMagickResourceLimit(MemoryResource, kMaxMemory);
        gm.SetMagickResourceLimit(MapResource, kMaxMemory);
        gm.SetMagickResourceLimit(DiskResource, 0);
    });
    static std::uintptr_t tokens = 0;
    token = ++tokens;
    return kGpOk;
}

std::int32_t GmFallbackLoader::CreateBitmapFromFile(const std::string& path,
                                                    FallbackBitmap& bitmap) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return kGpFileNotFound;
    const std::streamoff size = file.tellg();
    if (size < 0) return kGpFileNotFound;
    if (size > kMaxFileBytes) return kGpOutOfMemory;
    std::vector<char> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return kGpOutOfMemory;
    }
    file.seekg(0);
    if (!file.read(bytes.data(), size)) return kGpFileNotFound;

    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const codec::PictureFormat format =
        codec::SniffFormat(data, std::min(bytes.size(), codec::kSniffBytes));
    const char* magick = MagickName(format);
    if (!magick) return kGpUnknownImageFormat;
    // GraphicsMagick fills in a Photo CD, GIF or PCX palette cut short, and takes as long
    // as a hostile JPEG asks.
    {
        codec::MemorySource source(data, bytes.size());
        codec::ByteReader in(source);
        switch (codec::CheckPicture(format, in)) {
            case codec::kOk:
                break;
            case codec::kTooLarge:
                return kGpOutOfMemory;
            default:
                return kGpInvalidParameter;
        }
    }

    ImageInfo* info = Gm().CloneImageInfo(nullptr);
    std::strcpy(info->magick, magick);
    std::strcpy(info->filename, magick);
    std::strcat(info->filename, ":");
    info->subimage = 0;  // the first picture only
    info->subrange = 1;
    ExceptionInfo& exception = ReadException();
    Image* image = Gm().BlobToImage(info, bytes.data(), bytes.size(), &exception);
    // A picture read only in part (a truncated or damaged file) counts as unreadable.
    const bool damaged =
        exception.severity >= ErrorException || exception.severity == CorruptImageWarning;
    const bool overLimit = exception.severity == ResourceLimitError;
    Gm().DestroyImageInfo(info);
    if (!image || damaged) {
        if (image) Gm().DestroyImageList(image);
        return overLimit ? kGpOutOfMemory : kGpInvalidParameter;
    }
    if (Image* rest = image->next) {  // only the first picture is kept
        image->next = nullptr;
        rest->previous = nullptr;
        Gm().DestroyImageList(rest);
    }
    bitmap = reinterpret_cast<FallbackBitmap>(new Bitmap{image});
    return kGpOk;
}

std::int32_t GmFallbackLoader::CreateHBitmapFromBitmap(FallbackBitmap bitmap, BitmapHandle& handle,
                                                       std::uint32_t background) {
    if (!bitmap) return kGpInvalidParameter;
    Image* image = reinterpret_cast<Bitmap*>(bitmap)->image;
    const unsigned long width = image->columns, height = image->rows;
    QImage out;
    try {
        out = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    } catch (const std::bad_alloc&) {
        return kGpOutOfMemory;
    }
    if (out.isNull() || out.bytesPerLine() != static_cast<qsizetype>(width * 4))
        return kGpOutOfMemory;
    ExceptionInfo exception;
    Gm().GetExceptionInfo(&exception);
    // Memory order blue, green, red, alpha: the 32-bit pixel layout of the image.
    const unsigned ok =
        Gm().DispatchImage(image, 0, 0, width, height, "BGRA", CharPixel, out.bits(), &exception);
    Gm().DestroyExceptionInfo(&exception);
    if (!ok) return kGpInvalidParameter;

    const unsigned bb = background & 0xFF, bg = (background >> 8) & 0xFF,
                   br = (background >> 16) & 0xFF;
    for (unsigned long y = 0; y < height; ++y) {
        std::uint8_t* p = out.scanLine(static_cast<int>(y));
        for (unsigned long x = 0; x < width; ++x, p += 4) {
            const unsigned a = p[3];
            if (a != 255) {
                p[0] = Over(p[0], a, bb);
                p[1] = Over(p[1], a, bg);
                p[2] = Over(p[2], a, br);
            }
            p[3] = 255;
        }
    }
    handle = MakeBitmapHandle(std::move(out));
    return kGpOk;
}

std::int32_t GmFallbackLoader::DisposeImage(FallbackBitmap bitmap) {
    if (!bitmap) return kGpInvalidParameter;
    auto* b = reinterpret_cast<Bitmap*>(bitmap);
    Gm().DestroyImage(b->image);
    delete b;
    return kGpOk;
}

void GmFallbackLoader::Shutdown(std::uintptr_t) {}

}  // namespace pt::qt
