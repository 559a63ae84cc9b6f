// A hint to fetch memory that will be read soon.
#pragma once

namespace pt {

inline void Prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

}  // namespace pt
