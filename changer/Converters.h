// The two outside converter libraries, each entry bound by library file name and entry
// name at its first call: `fGif2Bmp` of gif2bmp for GIF pictures, `autoconv` of imgconv
// for the others. Each takes the source and the destination path and returns 0 when the
// destination now holds a Windows bitmap of the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/LazyFunction.h"
#include "shared/SystemNames.h"
#include "shared/services/CodePage.h"

namespace pt {

// The fixed interface of both entries.
using ConverterFunction = std::int16_t PT_STDCALL(char* source, char* destination);

struct Converters {
    // `codePage`: where the converters take their paths in the ANSI code page (Windows);
    // null where they take the system's own text.
    explicit Converters(LibraryLoader& loader, CodePage* codePage = nullptr)
        : fGif2Bmp(loader, kGif2BmpLibrary, kGif2BmpEntry),
          autoconv(loader, kImgConvLibrary, kImgConvEntry),
          codePage(codePage) {}

    LazyFunction<ConverterFunction> fGif2Bmp;
    LazyFunction<ConverterFunction> autoconv;
    CodePage* codePage;
};

// Calls a converter entry with writable NUL-terminated copies of the two paths (in the
// ANSI code page when one is given) and returns its status. The paths then continue as
// the copies read back (up to their first NUL), so whatever the converter left in them
// stays. Raises the library-load or entry-not-found error, before anything is handed
// over, when the entry cannot be bound, and the code page's error for a path it cannot
// hold.
inline std::int16_t CallConverter(LazyFunction<ConverterFunction>& entry, std::string& source,
                                  std::string& destination, CodePage* codePage = nullptr) {
    ConverterFunction* function = entry.Get();
    const std::string s = codePage ? codePage->ToAnsi(source) : source;
    const std::string d = codePage ? codePage->ToAnsi(destination) : destination;
    std::vector<char> src(s.begin(), s.end());
    std::vector<char> dst(d.begin(), d.end());
    src.push_back('\0');
    dst.push_back('\0');
    const std::int16_t status = function(src.data(), dst.data());
    source = codePage ? codePage->FromAnsi(src.data()) : std::string(src.data());
    destination = codePage ? codePage->FromAnsi(dst.data()) : std::string(dst.data());
    return status;
}

}  // namespace pt
