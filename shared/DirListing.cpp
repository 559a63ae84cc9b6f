#include "shared/DirListing.h"

#include <utility>

#include "shared/RuntimeError.h"

namespace pt {

std::string DirListing::Start(const std::string& pattern, std::int32_t mask) {
    started_ = false;
    contents_ = files_.List(pattern);
    position_ = 0;
    mask_ = mask;
    started_ = true;
    return Advance();
}

std::string DirListing::Next() {
    if (!started_) throw RuntimeError(kInvalidArgument);
    return Advance();
}

std::string DirListing::Advance() {
    constexpr std::int32_t kSelecting = kAttrHidden | kAttrSystem | kAttrDirectory;
    while (position_ < contents_.entries.size()) {
        DirEntry& e = contents_.entries[position_++];
        const std::int32_t selecting = e.attributes & kSelecting;
        if ((selecting & ~mask_) == 0) {
            lastAttributes_ = e.attributes;
            return std::move(e.name);  // each entry is handed out once
        }
    }
    lastAttributes_ = 0;
    return {};
}

}  // namespace pt
