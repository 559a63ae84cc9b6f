#include "DlLibraryLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace pt::posix {

namespace {

std::string ProgramDirectory() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}

}  // namespace

void* DlLibraryLoader::Open(const std::string& fileName) {
    if (fileName.find('/') == std::string::npos) {
        const std::string dir = ProgramDirectory();
        for (const std::string& candidate : {dir + "/" + fileName, dir + "/../lib/" + fileName}) {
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

}  // namespace pt::posix
