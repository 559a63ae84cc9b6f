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

namespace {

constexpr std::int32_t kSelecting = kAttrHidden | kAttrSystem | kAttrDirectory;

bool Passes(std::int32_t attributes, std::int32_t mask) {
    return ((attributes & kSelecting) & ~mask) == 0;
}

}  // namespace

void DirListing::Each(const std::string& pattern, std::int32_t mask, ListingVisitor& visitor) {
    started_ = false;
    contents_ = {};
    struct Selecting final : ListingVisitor {
        Selecting(ListingVisitor& to, std::int32_t mask, FolderId& folder)
            : to(to), mask(mask), folder(folder) {}
        bool Enter(const FolderId& id) override {
            folder = id;
            return to.Enter(id);
        }
        void Take(std::string_view name, std::int32_t attributes) override {
            if (Passes(attributes, mask)) to.Take(name, attributes);
        }
        ListingVisitor& to;
        std::int32_t mask;
        FolderId& folder;
    } selecting(visitor, mask, contents_.folder);
    files_.ListEach(pattern, selecting);
}

std::string DirListing::Next() {
    if (!started_) throw RuntimeError(kInvalidArgument);
    return Advance();
}

std::string DirListing::Advance() {
    while (position_ < contents_.entries.size()) {
        DirEntry& e = contents_.entries[position_++];
        if (Passes(e.attributes, mask_)) {
            lastAttributes_ = e.attributes;
            return std::move(e.name);  // each entry is handed out once
        }
    }
    lastAttributes_ = 0;
    return {};
}

}  // namespace pt
