// The two outside converters: bound by name at the first call, paths handed over as
// writable copies.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "changer/Converters.h"
#include "tests/support/ErrorOf.h"

namespace pt {
namespace {

class FakeLoader : public LibraryLoader {
public:
    void* Open(const std::string& fileName) override {
        ++opens;
        auto it = libraries.find(fileName);
        return it == libraries.end() ? nullptr : &it->second;
    }
    void* Symbol(void* library, const std::string& entry) override {
        auto& entries = *static_cast<std::map<std::string, void*>*>(library);
        auto it = entries.find(entry);
        return it == entries.end() ? nullptr : it->second;
    }
    std::map<std::string, std::map<std::string, void*>> libraries;
    int opens = 0;
};

std::string gSeenSource, gSeenDestination;
std::size_t gSourceCapacity = 0;

std::int16_t PT_STDCALL FakeAutoconv(char* source, char* destination) {
    gSeenSource = source;
    gSeenDestination = destination;
    gSourceCapacity = std::strlen(source) + 1;
    source[0] = '#';  // a converter may write into the copies
    return 4;
}

// The error that a call of the entry raises, or 0.
std::int32_t ErrorOfCalling(LazyFunction<ConverterFunction>& entry) {
    std::string s = "a", d = "b";
    return pt::testing::ErrorOf([&] { CallConverter(entry, s, d); });
}

TEST(Converters, AMissingLibraryOrEntryRaisesAtTheFirstCall) {
    FakeLoader loader;
    Converters converters(loader);  // binding nothing yet
    EXPECT_EQ(loader.opens, 0);
    EXPECT_EQ(ErrorOfCalling(converters.autoconv), kDllLoadError);
    loader.libraries[kGif2BmpLibrary] = {{"gif2bmp", reinterpret_cast<void*>(&FakeAutoconv)}};
    EXPECT_EQ(ErrorOfCalling(converters.fGif2Bmp), kDllEntryNotFound);
}

TEST(Converters, PathsGoAsWritableCopiesAndComeBackAsTheConverterLeftThem) {
    FakeLoader loader;
    loader.libraries[kImgConvLibrary] = {{"autoconv", reinterpret_cast<void*>(&FakeAutoconv)}};
    Converters converters(loader);
    std::string source = "/prog/PaneltroveNext.TIF", destination = "/prog/Paneltrove.bmp";
    EXPECT_EQ(CallConverter(converters.autoconv, source, destination), 4);
    EXPECT_EQ(gSeenSource, "/prog/PaneltroveNext.TIF");
    EXPECT_EQ(gSeenDestination, "/prog/Paneltrove.bmp");
    EXPECT_EQ(gSourceCapacity, gSeenSource.size() + 1);
    EXPECT_EQ(source, "#prog/PaneltroveNext.TIF");
    EXPECT_EQ(destination, "/prog/Paneltrove.bmp");

    // The address is reused: no second look-up.
    CallConverter(converters.autoconv, source, destination);
    EXPECT_EQ(loader.opens, 1);
}

// A code page without "é": it stands as "e" in the narrow text, as a best-fit one would.
class NarrowCodePage : public CodePage {
public:
    std::string ToAnsi(std::string_view text) override {
        std::string out(text);
        for (std::size_t at; (at = out.find("é")) != std::string::npos;) out.replace(at, 2, "e");
        return "ansi:" + out;
    }
    std::string FromAnsi(std::string_view text) override {
        return std::string(text.substr(text.rfind(':') + 1));
    }
};

TEST(Converters, WithACodePageThePathsGoInItAndComeBackAsItReadsThem) {
    FakeLoader loader;
    loader.libraries[kImgConvLibrary] = {{"autoconv", reinterpret_cast<void*>(&FakeAutoconv)}};
    NarrowCodePage codePage;
    Converters converters(loader, &codePage);
    std::string source = "/café/PaneltroveNext.JPG", destination = "/café/Paneltrove.bmp";
    CallConverter(converters.autoconv, source, destination, converters.codePage);
    EXPECT_EQ(gSeenSource, "ansi:/cafe/PaneltroveNext.JPG");
    EXPECT_EQ(gSeenDestination, "ansi:/cafe/Paneltrove.bmp");
    EXPECT_EQ(destination, "/cafe/Paneltrove.bmp");  // the altered character stays altered
}

}  // namespace
}  // namespace pt
