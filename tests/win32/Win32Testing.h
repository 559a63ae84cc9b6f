// Helpers of the Win32 tests: the wide functions that set up and inspect their temporary
// folder directly, apart from the services under test.
#pragma once

#include <string>

#include "platform/win32/Win32Headers.h"
#include "tests/support/TempFolder.h"

namespace pt::win32::testing {

std::wstring W(const std::string& utf8);
std::string U(const std::wstring& wide);

// A name no other test run uses: the prefix, the process id, the tick count, a counter.
std::string UniqueName(const std::string& prefix);

using pt::testing::TempFolder;

// Small pictures: a 3 × 2 red PNG and a 3 × 2 blue GIF.
extern const std::string kPng;
extern const std::string kGif;

void MakeFolder(const std::string& path);
void MakeFile(const std::string& path, const std::string& content = "x");
std::string ContentOf(const std::string& path);
bool Exists(const std::string& path);
// The attribute bits of the path, or INVALID_FILE_ATTRIBUTES.
DWORD AttributesOf(const std::string& path);
void SetAttributes(const std::string& path, DWORD attributes);
// Deletes the key and everything below it, under HKEY_CURRENT_USER.
void DeleteRegistryTree(const std::string& key);

}  // namespace pt::win32::testing
