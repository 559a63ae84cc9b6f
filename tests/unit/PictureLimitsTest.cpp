#include <gtest/gtest.h>

#include <algorithm>

#include "changer/ImgAPI.h"
#include "changer/PictureLimits.h"
#include "codec/Codec.h"

namespace pt {
namespace {

// The changer's pixel limit is the converters' one, without the changer linking them.
static_assert(kMaxPicturePixels == codec::kMaxPixels);
// So is the status by which a converter says it found a picture damaged in its pixels.
static_assert(kConverterFoundDamage == codec::kDamaged);

TEST(PictureLimits, TheLargestPictureOfEachFormatFitsButASparseTerabyteDoesNot) {
    // The largest bitmap the converters take: 32 bits a pixel, file and V5 info headers,
    // a colour profile.
    constexpr std::uint64_t kLargestBitmap = 4 * kMaxPicturePixels + 14 + 124 + (1 << 20);
    EXPECT_GE(MaxPictureBytes(".BMP"), kLargestBitmap);
    EXPECT_EQ(MaxPictureBytes(".bmp"), MaxPictureBytes(".BMP"));
    std::uint64_t largest = 0;
    for (const char* ext :
         {".GIF", ".JPG", ".PNG", ".PCD", ".ICO", ".PCX", ".TIF", ".PNM", ".TGA", ".BMP"}) {
        SCOPED_TRACE(ext);
        // At least a 24-bit bitmap of the same pixels, but never a sparse terabyte.
        EXPECT_GE(MaxPictureBytes(ext), 2 * kMaxPicturePixels);
        EXPECT_LT(MaxPictureBytes(ext), std::uint64_t{1} << 40);
        largest = std::max(largest, MaxPictureBytes(ext));
    }
    EXPECT_EQ(MaxPictureBytes(".XYZ"), largest);
    EXPECT_EQ(MaxPictureBytes(""), largest);
}

}  // namespace
}  // namespace pt
