// Libraries on Linux: dlopen and dlsym. A bare file name is looked for beside the program
// (the build tree) and in the private library folder of an installed tree, found from the
// program's own location, before the system's search. So an installed tree works wherever
// it is moved, and never reaches back into the build tree.
#pragma once

#include <string>
#include <vector>

#include "shared/services/LibraryLoader.h"

namespace pt::qt {

class DlLibraryLoader : public LibraryLoader {
public:
    // The folders searched first, in order: the program's own folder, then the installed
    // converter folder relative to it (for instance ../lib/x86_64-linux-gnu/paneltrove).
    DlLibraryLoader();

    void* Open(const std::string& fileName) override;
    void* Symbol(void* library, const std::string& entry) override;

private:
    std::vector<std::string> folders_;
};

}  // namespace pt::qt
