// An array of plain values that grows at its end.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>

namespace pt {

// Grown with std::realloc, which can move a large block by remapping its pages where the C
// library and the system allow (glibc on Linux does): growing then copies nothing and
// touches no memory twice, where a vector would copy its values into a new block each
// time it doubles. Raises std::bad_alloc when memory runs out.
template <class T>
class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowingArray() = default;
    GrowingArray(const GrowingArray&) = delete;
    GrowingArray& operator=(const GrowingArray&) = delete;
    ~GrowingArray() { std::free(data_); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T* data() const { return data_; }
    T* data() { return data_; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& operator[](std::size_t i) { return data_[i]; }

    // Empties the array; the memory stays for what comes next.
    void clear() { size_ = 0; }
    // Makes room for n more values at the end and returns where they go (not initialised).
    T* Extend(std::size_t n) {
        if (n > capacity_ - size_) Grow(n);
        T* at = data_ + size_;
        size_ += n;
        return at;
    }
    void push_back(const T& value) { *Extend(1) = value; }

private:
    void Grow(std::size_t n) {
        constexpr std::size_t kMax = static_cast<std::size_t>(-1) / sizeof(T);
        if (n > kMax - size_) throw std::bad_alloc();
        std::size_t capacity = capacity_ < kMax / 2 ? capacity_ * 2 : kMax;
        if (capacity < 4096 / sizeof(T)) capacity = 4096 / sizeof(T);
        if (capacity < size_ + n) capacity = size_ + n;
        void* grown = std::realloc(data_, capacity * sizeof(T));
        if (!grown) throw std::bad_alloc();
        data_ = static_cast<T*>(grown);
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace pt
