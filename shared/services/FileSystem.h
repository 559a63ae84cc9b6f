// The platform's file and directory functions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pt {

// Attribute bits of a file or folder, as the platform reports them.
enum Attribute : std::int32_t {
    kAttrNormal = 0,
    kAttrReadOnly = 1,
    kAttrHidden = 2,
    kAttrSystem = 4,
    kAttrDirectory = 16,
    kAttrArchive = 32,
};

// Identity of a folder on its device, used to notice a folder reached a second time
// through a link. `known` is false where the platform gives no identity.
struct FolderId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool known = false;
    friend bool operator==(const FolderId&, const FolderId&) = default;
};

// True when the history file can hold the name: it holds no line feed or carriage
// return, which end the history's lines, and no TAB, which parts a line's fields.
inline bool NameFitsHistory(std::string_view name) {
    // One comparison a character for the names of every file of a tree: all three lie
    // below the carriage return.
    for (const char c : name) {
        if (static_cast<unsigned char>(c) <= '\r' && (c == '\n' || c == '\r' || c == '\t')) {
            return false;
        }
    }
    return true;
}

struct DirEntry {
    std::string name;         // bare name, no folder part
    std::int32_t attributes;  // at least the directory, hidden and system bits
};

struct DirectoryContents {
    FolderId folder;                // the listed folder's identity
    std::vector<DirEntry> entries;  // in the platform's listing order, "." and ".." left out
};

// A text handed over a piece at a time: each call gives the next piece, which holds whole
// characters and stays valid until the next call, or empty text once there is no more.
using TextPieces = std::function<std::string_view()>;
// Where a text read a piece at a time goes: called with each piece in order.
using TextSink = std::function<void(std::string_view piece)>;

// What a listing hands its entries to, one at a time, as the folder is read.
class ListingVisitor {
public:
    // The listed folder, before its first entry; false leaves its entries out.
    virtual bool Enter(const FolderId& folder) = 0;
    // One entry: its bare name, valid only during the call, and its attribute bits.
    virtual void Take(std::string_view name, std::int32_t attributes) = 0;

protected:
    ~ListingVisitor() = default;
};

class FileSystem {
public:
    FileSystem() = default;
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;
    virtual ~FileSystem() = default;

    // Every entry of the folder part of `pattern` whose name matches its last part
    // ("*" and "?" wildcards; "*.*" matches every name; no wildcard matches the exact
    // name; an empty last part matches every name). A folder that does not exist gives
    // no entries. Raises a RuntimeError when the folder cannot be read (no permission,
    // a device that is not ready, an unusable path), and for a pattern that the platform
    // cannot take exactly (on Windows: text the ANSI code page cannot hold).
    //
    // Left out, as if they were not there, are the entries that the system cannot keep
    // or copy as pictures, folders as well as files: a name that the history file cannot
    // hold (see NameFitsHistory); an entry whose full path (the pattern's folder part, a
    // separator, the name) is longer than the platform can open, told by the text's length
    // alone (on Linux PATH_MAX bytes or more; on Windows MAX_PATH characters or more in
    // the ANSI code page); on Windows a name that the ANSI code page cannot hold
    // exactly; on Linux an entry that is neither a folder nor a regular file after
    // following a link (a FIFO, socket or device, a link to one, a link to nothing).
    virtual DirectoryContents List(const std::string& pattern) = 0;

    // The entries that List gives, in its order, handed to `visitor` as the folder is
    // read, with no copy of a name kept: a tree of a million pictures makes no string and
    // no entry per name. Raises what List raises, an error of the reading itself possibly
    // after some entries were handed over. This form goes through List.
    virtual void ListEach(const std::string& pattern, ListingVisitor& visitor) {
        const DirectoryContents contents = List(pattern);
        if (!visitor.Enter(contents.folder)) return;
        for (const DirEntry& e : contents.entries) visitor.Take(e.name, e.attributes);
    }

    // True when ListEach may run on several threads at once, each call with a visitor of
    // its own.
    virtual bool ListsConcurrently() const { return false; }

    // List made of ListEach, for a platform whose listing is its ListEach.
    DirectoryContents ListThroughEach(const std::string& pattern) {
        struct Collect final : ListingVisitor {
            bool Enter(const FolderId& folder) override {
                out.folder = folder;
                out.entries.reserve(64);  // most folders of pictures: one allocation, or a few
                return true;
            }
            void Take(std::string_view name, std::int32_t attributes) override {
                out.entries.push_back({std::string(name), attributes});
            }
            DirectoryContents out;
        } collect;
        ListEach(pattern, collect);
        return std::move(collect.out);
    }

    // The names in `folder` that are links to nothing (a symbolic link whose target is
    // not there), which List leaves out, in the listing's order; none where the platform
    // has no such links. Raises as List does.
    virtual std::vector<std::string> DanglingLinks(const std::string& folder) {
        static_cast<void>(folder);
        return {};
    }

    // The whole content of a text file, converted from the platform's encoding of text
    // files (UTF-8 on Linux, the ANSI code page on Windows); SplitLines in Text.h makes
    // lines of it. Raises a RuntimeError (file not found, permission denied, ...) when it
    // cannot be read.
    std::string ReadTextFile(const std::string& path) {
        std::string content;
        ReadTextFileInPieces(path, [&content](std::string_view piece) { content += piece; });
        return content;
    }

    // The same content handed to `take` a piece at a time, in order, so that a long file
    // is never held whole. Each piece holds whole lines, the line feed of its last line
    // included (the file's last line may have none). Raises as ReadTextFile does; what
    // `take` raises goes on.
    virtual void ReadTextFileInPieces(const std::string& path, const TextSink& take) = 0;

    // Writes the content, in the platform's encoding of text files, to a temporary file
    // in the same folder (named by TemporaryFileName) and then puts it in place of `path`
    // in one step, so that `path` holds either its old content or the complete new one,
    // also after a crash. A read-only file at `path` is not replaced: the permission-denied
    // error. Raises a RuntimeError on failure; `path` then keeps its old content and no
    // temporary file is left.
    void ReplaceTextFile(const std::string& path, std::string_view content) {
        ReplaceTextFileInPieces(path, [content, given = false]() mutable {
            return std::exchange(given, true) ? std::string_view() : content;
        });
    }

    // The same with the content made a piece at a time, each piece written to the
    // temporary file as it comes, so that a long text is never held whole. What the
    // pieces raise is raised again once the temporary file is gone; `path` keeps its old
    // content.
    virtual void ReplaceTextFileInPieces(const std::string& path, const TextPieces& pieces) = 0;

    // Deletes a file. Raises a RuntimeError: file not found when there is none, permission
    // denied when it is read-only or cannot be removed.
    virtual void DeleteFile(const std::string& path) = 0;

    // Gives the file at `path` a second name `link` in the same folder (a hard link: one
    // file under two names), so that a file later put in place of `path` leaves the old
    // content under `link`, and its room on the disk is given back only when `link` is
    // deleted. False, and nothing changes, when there is no such file, `link` is taken,
    // or the file system keeps no second names.
    virtual bool LinkFile(const std::string& path, const std::string& link) = 0;

    // The program folder: where both programs keep the history, the bitmap and the
    // staging copy. Without a trailing separator (unless it is a root).
    virtual std::string ProgramFolder() = 0;

    // The process's current folder.
    virtual std::string CurrentFolder() = 0;

    // What stands in for the Windows directory (the default source folder), or empty text
    // when the platform cannot tell.
    virtual std::string WindowsDirectory() = 0;
};

}  // namespace pt
