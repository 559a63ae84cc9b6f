#include "tests/unit/WallFixture.h"

namespace pt::testing {

namespace {

FakeConverterLibraries* gLibraries = nullptr;

std::int16_t PT_STDCALL FakeGif2Bmp(char* source, char* destination) {
    return gLibraries->Call("fGif2Bmp", source, destination);
}

std::int16_t PT_STDCALL FakeAutoconv(char* source, char* destination) {
    return gLibraries->Call("autoconv", source, destination);
}

}  // namespace

FakeConverterLibraries::FakeConverterLibraries(fake::FakeFileSystem& fs) : fs_(fs) {
    gLibraries = this;
}

FakeConverterLibraries::~FakeConverterLibraries() {
    gLibraries = nullptr;
}

void* FakeConverterLibraries::Open(const std::string& fileName) {
    if (missing.count(fileName)) return nullptr;
    if (fileName == kGif2BmpLibrary) return reinterpret_cast<void*>(&FakeGif2Bmp);
    if (fileName == kImgConvLibrary) return reinterpret_cast<void*>(&FakeAutoconv);
    return nullptr;
}

void* FakeConverterLibraries::Symbol(void* library, const std::string& entry) {
    if (library == reinterpret_cast<void*>(&FakeGif2Bmp) && entry == "fGif2Bmp") return library;
    if (library == reinterpret_cast<void*>(&FakeAutoconv) && entry == "autoconv") return library;
    return nullptr;
}

std::int16_t FakeConverterLibraries::Call(const char* entry, const char* source,
                                          const char* destination) {
    calls.push_back(std::string(entry) + " " + source + " " + destination);
    if (onCall) onCall();
    std::deque<std::int16_t>& queue = statuses[entry];
    std::int16_t status = 0;
    if (!queue.empty()) {
        status = queue.front();
        queue.pop_front();
    }
    if (status == 0) fs_.AddFile(destination, "BM converted");
    return status;
}

WallFixture::WallFixture() {
    store.values["Paneltrove/FileListConf/SourceDir"] = fake::P("/pics");
    store.values["Paneltrove/FileListConf/TileMode"] = "2";
}

}  // namespace pt::testing
