// Libraries on Windows: LoadLibraryA and GetProcAddress, the two functions that every
// other binding goes through and so the only ones the programs import directly.
#pragma once

#include "shared/services/LibraryLoader.h"

namespace pt::win32 {

class Win32LibraryLoader : public LibraryLoader {
public:
    // The file name goes to LoadLibraryA as it is (library names are ASCII), so the
    // platform's search applies: the program's own folder first. Binding leaves the
    // thread's last-error value as it was, so a function bound on its first call after a
    // failure still reads that failure's code.
    void* Open(const std::string& fileName) override;
    void* Symbol(void* library, const std::string& entry) override;
};

}  // namespace pt::win32
