#include "platform/qt/services/DlLibraryLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

// The installed converter folder relative to the installed program's folder, from the
// install layout (for instance "../lib/x86_64-linux-gnu/paneltrove").
#ifndef PT_CONVERTER_DIR_FROM_PROGRAM
#define PT_CONVERTER_DIR_FROM_PROGRAM "../lib/paneltrove"
#endif

namespace pt::qt {

namespace {

// The folder that holds the running program (its links resolved), or empty text.
std::string ProgramDirectory() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}

}  // namespace

DlLibraryLoader::DlLibraryLoader() {
    const std::string dir = ProgramDirectory();
    if (!dir.empty()) folders_ = {dir, dir + "/" + PT_CONVERTER_DIR_FROM_PROGRAM};
}

void* DlLibraryLoader::Open(const std::string& fileName) {
    if (fileName.find('/') == std::string::npos) {
        for (const std::string& folder : folders_) {
            const std::string candidate = folder + "/" + fileName;
            if (::access(candidate.c_str(), R_OK) == 0) {
                if (void* h = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
            }
        }
    }
    return ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* DlLibraryLoader::Symbol(void* library, const std::string& entry) {
    return ::dlsym(library, entry.c_str());
}

}  // namespace pt::qt
