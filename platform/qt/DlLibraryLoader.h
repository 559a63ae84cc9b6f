// Libraries on Linux: dlopen and dlsym. A bare file name is looked for in the program's
// own folder and in ../lib beside it before the system's search.
#pragma once

#include "platform/LibraryLoader.h"

namespace pt::posix {

class DlLibraryLoader : public LibraryLoader {
public:
    void* Open(const std::string& fileName) override;
    void* Symbol(void* library, const std::string& entry) override;
};

}  // namespace pt::posix
