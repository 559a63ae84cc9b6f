// The list of picture paths that the scanner makes and the selection reads: the paths one
// after another in one text.
#pragma once

#include <cstddef>
#include <string_view>

#include "changer/GrowingArray.h"
#include "changer/Prefetch.h"

namespace pt {

// Paths kept one after another in one text, each found by where it ends: a path costs its
// characters and one number, and adding one allocates nothing most of the time.
class PathList {
public:
    void Clear() {
        text_.clear();
        ends_.clear();
    }
    // Adds folder + separator + name (the path as the scanner makes it).
    void Add(std::string_view folder, std::string_view name);
    void Add(std::string_view path);

    std::size_t size() const { return ends_.size(); }
    // The path in place i (from 0), valid until the list changes.
    std::string_view operator[](std::size_t i) const {
        const std::size_t start = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_.data() + start, ends_[i] - start);
    }
    // Fetches where path i is kept, ahead of reading it.
    void FetchBounds(std::size_t i) const {
        Prefetch(&ends_[i]);
        if (i > 0) Prefetch(&ends_[i - 1]);
    }

private:
    GrowingArray<char> text_;
    GrowingArray<std::size_t> ends_;
};

}  // namespace pt
