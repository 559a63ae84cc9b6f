// A function of a library, bound by library file name and entry name at its first call;
// the address is then reused.
#pragma once

#include <string>
#include <utility>

#include "shared/RuntimeError.h"
#include "shared/services/LibraryLoader.h"

#ifdef _WIN32
#define PT_STDCALL __stdcall
#else
#define PT_STDCALL
#endif

namespace pt {

// Fn is a function type, for example `std::int16_t PT_STDCALL(char*, char*)`.
template <typename Fn>
class LazyFunction {
public:
    LazyFunction(LibraryLoader& loader, std::string library, std::string entry)
        : loader_(loader), library_(std::move(library)), entry_(std::move(entry)) {}

    // The bound address. Raises the library-load error when the library cannot be loaded
    // and the entry-not-found error when it lacks the entry; a later call tries again.
    Fn* Get() {
        if (!address_) {
            void* lib = loader_.Open(library_);
            if (!lib)
                throw RuntimeError(kDllLoadError,
                                   StandardDescription(kDllLoadError) + " (" + library_ + ")");
            void* sym = loader_.Symbol(lib, entry_);
            if (!sym)
                throw RuntimeError(kDllEntryNotFound,
                                   StandardDescription(kDllEntryNotFound) + " (" + entry_ + ")");
            address_ = reinterpret_cast<Fn*>(sym);
        }
        return address_;
    }

    template <typename... Args>
    auto operator()(Args&&... args) {
        return Get()(std::forward<Args>(args)...);
    }

private:
    LibraryLoader& loader_;
    std::string library_;
    std::string entry_;
    Fn* address_ = nullptr;
};

}  // namespace pt
