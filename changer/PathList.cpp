#include "changer/PathList.h"

#include <cstring>

#include "shared/Text.h"

namespace pt {

void PathList::Add(std::string_view folder, std::string_view name) {
    char* at = text_.Extend(folder.size() + 1 + name.size());
    std::memcpy(at, folder.data(), folder.size());
    at[folder.size()] = kSep;
    std::memcpy(at + folder.size() + 1, name.data(), name.size());
    ends_.push_back(text_.size());
}

void PathList::Add(std::string_view path) {
    std::memcpy(text_.Extend(path.size()), path.data(), path.size());
    ends_.push_back(text_.size());
}

}  // namespace pt
