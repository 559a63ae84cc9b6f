// The files the converters read and write, behind one small interface so that the codec
// itself makes no system call: one implementation a platform (FilePosix.cpp,
// FileWin32.cpp), chosen by the build. Paths are handed to the system as they are (the
// ANSI code page on Windows, bytes on Linux).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pt::codec {

// A regular file opened for reading.
class InFile {
public:
    // Opens the file; ok() is false when it cannot be opened, is not a regular file or
    // cannot be measured (errno then says why).
    explicit InFile(const char* path);
    ~InFile();
    InFile(const InFile&) = delete;
    InFile& operator=(const InFile&) = delete;

    bool ok() const { return handle_ != kNone; }
    // The file's size when it was opened.
    std::uint64_t Size() const { return size_; }
    // Copies up to n bytes from the offset into dst; how many it copied, fewer than n only
    // at the end of the file or on a read error.
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* dst, std::size_t n);

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;
    std::uint64_t size_ = 0;
};

// A file made new for writing: never one that was there before, never through a link.
class OutFile {
public:
    OutFile() = default;
    ~OutFile();  // closes the file (it stays on the disk)
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;

    // Makes the file; false when the name is taken by anything, a dangling link included
    // (errno EEXIST), or the file cannot be made (errno says why).
    bool Create(const std::string& path);
    bool ok() const { return handle_ != kNone; }
    // Writes all n bytes at the offset; false (errno set) when they could not all be written.
    bool WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t n);
    // Closes the file, its data handed to the system; false (errno set) on a failure.
    bool Close();

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;
};

// Puts the file `from` in place of `to` in one step. What stands at `to` is replaced as a
// name: a link there is replaced itself, never the file it leads to. On Windows a file at
// `to` with the read-only attribute is refused (errno EACCES), as the system's copy
// refuses one there, whatever format the picture had. False with errno set on a failure;
// `from` then stays.
bool MoveOver(const std::string& from, const std::string& to);

// Removes the name; nothing when it is not there.
void RemoveFile(const std::string& path);

// The folder part of a path with its separator ("" for a bare name).
std::string FolderOf(const std::string& path);

}  // namespace pt::codec
