// libFuzzer target for the converters' own decoders (and the GIF decoder).
// Built by scripts/fuzz, one program per format: PT_FUZZ_FORMAT names the decoder
// (pcx, tga, pnm, pcd; "any" lets the file's own bytes choose and also runs the
// completeness checks of every format), PT_FUZZ_GIF the GIF path.
// The sink checks what every decoder promises: a size within the limit before any row,
// rows inside the picture, each put exactly once on success.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codec/ByteReader.h"
#include "codec/Codec.h"
#include "codec/Complete.h"
#include "codec/Decoders.h"
#include "codec/Sniff.h"

#ifdef PT_FUZZ_GIF
#include "converters/gif2bmp/GifDecode.h"
#endif

namespace {

using namespace pt::codec;

class CheckingSink : public ImageSink {
public:
    Status Begin(std::uint32_t width, std::uint32_t height) override {
        if (began_ || CheckDimensions(width, height) != kOk) std::abort();
        began_ = true;
        width_ = width;
        puts_.assign(height, 0);
        row_.assign(std::size_t{width} * 3, 0);
        return kOk;
    }
    std::uint8_t* Row() override { return row_.data(); }
    Status PutRow(std::uint32_t y) override {
        if (!began_ || y >= puts_.size() || puts_[y]++ != 0) std::abort();
        // Touch the whole row so that a decoder writing past it is caught by the sanitizer.
        volatile std::uint8_t sum = 0;
        for (std::uint8_t b : row_) sum = sum + b;
        return kOk;
    }
    void CheckComplete() const {
        for (std::uint8_t n : puts_)
            if (n != 1) std::abort();
    }

private:
    bool began_ = false;
    std::uint32_t width_ = 0;
    std::vector<std::uint8_t> puts_;
    std::vector<std::uint8_t> row_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckingSink sink;
    MemorySource source(data, size);
    ByteReader in(source, 512);
#ifdef PT_FUZZ_GIF
    const Status s = pt::gif::DecodeFirstFrame(in, sink);
#else
    const PictureFormat format =
        PT_FUZZ_FORMAT == PictureFormat::kUnknown ? SniffFormat(in) : PT_FUZZ_FORMAT;
    const Status s = DecodeOwnFormat(format, in, sink);
    if (PT_FUZZ_FORMAT == PictureFormat::kUnknown) {
        // The completeness checks that run before every loader parse the same bytes, each
        // as the format it checks.
        for (PictureFormat f :
             {PictureFormat::kJpeg, PictureFormat::kBmp, PictureFormat::kGif, PictureFormat::kPng,
              PictureFormat::kIco, PictureFormat::kTiff, PictureFormat::kPcx, PictureFormat::kPcd})
            CheckPicture(f, in);
    }
#endif
    if (s == kOk) sink.CheckComplete();
    return 0;
}
