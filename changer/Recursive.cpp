#include "changer/Recursive.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "shared/RuntimeError.h"
#include "shared/Text.h"

namespace pt {

bool IsPictureName(std::string_view name) {
    // The last four characters as one word, letters upper-cased, against the ten
    // extensions as words: asked of every file of the tree.
    auto word = [](std::string_view four) {
        std::uint32_t w = 0;
        for (const char c : four) {
            const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            w = w << 8 | static_cast<unsigned char>(upper);
        }
        return w;
    };
    static constexpr std::array<std::string_view, 10> kExtensions = {
        ".GIF", ".JPG", ".PNG", ".PCD", ".ICO", ".PCX", ".TIF", ".PNM", ".TGA", ".BMP"};
    const std::string_view last = LastChars(name, 4);
    if (last.size() != 4) return false;
    const std::uint32_t ext = word(last);
    for (std::string_view e : kExtensions) {
        if (ext == word(e)) return true;
    }
    return false;
}

void Recursive::ResetFileList() {
    fileList_.Clear();
    cursor_ = 0;
    entered_.clear();
}

void Recursive::AddListedFile(std::string_view path) {
    fileList_.Add(path);
}

std::string Recursive::NextListedFile() {
    ++cursor_;
    if (cursor_ > Count()) return {};
    return fileList_.Path(static_cast<std::size_t>(cursor_ - 1));
}

std::string Recursive::ScanFolder(const std::string& folder) {
    if (folder.empty()) return NextListedFile();

    // One listing of the folder tells both its files (hidden and system ones included)
    // and its sub-folders (hidden and system ones left out): the same answers as a pass
    // for the files and a second one for the folders, with the folder read once. The
    // pictures' names go from the directory reads straight into the list.
    struct FolderScan final : ListingVisitor {
        FolderScan(Recursive& scanner, const std::string& folder)
            : scanner(scanner), folder(folder) {}
        bool Enter(const FolderId& id) override {
            // A folder reached a second time (through a link back up the tree, or a second
            // link to it) is not scanned again.
            again = id.known && !scanner.entered_.insert(id).second;
            return !again;
        }
        void Take(std::string_view name, std::int32_t attributes) override {
            constexpr std::int32_t kHiddenOrSystem = kAttrHidden | kAttrSystem;
            taking = true;
            if (!(attributes & kAttrDirectory)) {
                if (IsPictureName(name)) scanner.fileList_.Add(folder, name);
            } else if (!(attributes & kHiddenOrSystem) && name != "." && name != "..") {
                // Entered only after this listing has ended: the listing is shared.
                subFolders.emplace_back(name);
            }
            taking = false;
        }
        Recursive& scanner;
        const std::string& folder;
        std::vector<std::string> subFolders;
        bool again = false;
        bool taking = false;  // an error now is the scan's own, not the listing's
    } scan(*this, folder);

    try {
        try {
            listing_.Each(JoinPath(folder, "*.*"), kListHidden | kListSystem | kListDirectories,
                          scan);
        } catch (...) {
            if (scan.taking) throw;
            ErrorInFlight();
            return "-2";
        }
        if (scan.again) return std::to_string(Count());
        const std::vector<std::string>& subFolders = scan.subFolders;

        for (const std::string& sub : subFolders) {
            if (ToLong(ScanFolder(JoinPath(folder, sub))) < 0) {
                messages_.Show("Error(-1): ", kChangerTitle);
                return "-1";
            }
        }
        return std::to_string(Count());
    } catch (...) {
        const RuntimeError e = ErrorInFlight();
        messages_.Show("Error(-1): " + e.description(), kChangerTitle);
        return "-1";
    }
}

}  // namespace pt
