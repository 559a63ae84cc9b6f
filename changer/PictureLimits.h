// How large a picture the system takes: the pixel limit, and from it the largest file a
// picture within it can be in the format of its extension.
#pragma once

#include <cstdint>
#include <string_view>

namespace pt {

// The largest picture the system takes: 256 megapixels. The converters refuse a larger
// one from its header (their own kMaxPixels, the same number; a test ties the two, so
// that the changer need not link the converters).
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{256} << 20;

// Room in every bound for what a file holds besides its pixels: headers, palettes,
// colour profiles, metadata, thumbnails, gaps.
inline constexpr std::uint64_t kPictureFileOverhead = std::uint64_t{64} << 20;

// The largest file that a picture of at most kMaxPicturePixels can be in the format of the
// extension (".BMP", ".JPG", ...; letter case does not matter): the format's most wasteful
// coding with generous room, so that no real picture is refused, while a sparse or endless
// file is never copied whole. An extension outside the ten gets the largest bound.
std::uint64_t MaxPictureBytes(std::string_view extension);

}  // namespace pt
