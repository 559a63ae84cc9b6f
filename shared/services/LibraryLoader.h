// Libraries loaded by file name and entries looked up by name.
#pragma once

#include <string>

namespace pt {

class LibraryLoader {
public:
    LibraryLoader() = default;
    LibraryLoader(const LibraryLoader&) = delete;
    LibraryLoader& operator=(const LibraryLoader&) = delete;
    virtual ~LibraryLoader() = default;

    // Loads the library through the platform's library search (the program's own folder
    // first) and returns an opaque handle, or nullptr when it cannot be loaded. A library
    // stays loaded until the program ends.
    virtual void* Open(const std::string& fileName) = 0;
    // The address of the entry in an opened library, or nullptr when it has none.
    virtual void* Symbol(void* library, const std::string& entry) = 0;
};

}  // namespace pt
