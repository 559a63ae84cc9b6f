// A hint to fetch memory that will be read soon, and a walk that gives those hints a
// fixed number of rows ahead of itself.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace pt {

inline void Prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// A walk over the rows [0, n) that prepares each row kAhead - 1 rows before the walk
// reaches it: ahead(j) fetches what row j will read and returns what the walk needs of it
// (or nothing). ahead runs once for every row, in row order, whatever the walk does
// between, so draws taken in it come in the order they would without the look-ahead. The
// walk may stop and go on later, at the row where it stopped or a later one.
template <std::size_t kAhead, class Ahead>
class LookAhead {
public:
    using Value = std::invoke_result_t<Ahead&, std::size_t>;

    LookAhead(std::size_t n, Ahead ahead) : n_(n), ahead_(std::move(ahead)) {}

    // Reaches row i (below n, and no row below the one reached last): the rows up to
    // i + kAhead - 1 are prepared. Returns what ahead gave for row i, valid until the
    // next call, where ahead gives something. Flattened: a fetch left as a call of its own
    // that does nothing but hint counts to the compiler as one without effect, and goes.
    [[gnu::flatten]] decltype(auto) At(std::size_t i) {
        for (; next_ < n_ && next_ < i + kAhead; ++next_) {
            if constexpr (kValued) {
                waiting_[next_ % kAhead] = ahead_(next_);
            } else {
                ahead_(next_);
            }
        }
        if constexpr (kValued) return (waiting_[i % kAhead]);
    }

    // What ahead gave for row j, one of the rows prepared after the row reached last;
    // nullptr for a row beyond those.
    Value* Prepared(std::size_t j) requires(!std::is_void_v<Value>) {
        return j < next_ ? &waiting_[j % kAhead] : nullptr;
    }

private:
    static constexpr bool kValued = !std::is_void_v<Value>;
    struct Nothing {};
    using Slots =
        std::conditional_t<kValued, std::array<std::conditional_t<kValued, Value, char>, kAhead>,
                           Nothing>;

    std::size_t n_;
    std::size_t next_ = 0;  // the first row not prepared yet
    Ahead ahead_;
    [[no_unique_address]] Slots waiting_{};  // by row modulo kAhead
};

}  // namespace pt
