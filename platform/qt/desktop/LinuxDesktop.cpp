#include "platform/qt/desktop/LinuxDesktop.h"

#include <QImage>
#include <QImageWriter>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "codec/qt/QtPictureReader.h"
#include "platform/qt/desktop/DesktopSession.h"
#include "shared/SystemNames.h"

namespace pt::qt {

namespace {

namespace fs = std::filesystem;

constexpr const char* kChangePrefix = "Paneltrove-";

// True for the names this service gives: the prefix, digits, ".bmp" or ".png"; a monitor's
// cut of one has "-" and digits before the extension.
bool IsChangeFile(const std::string& name) {
    const std::size_t prefix = std::strlen(kChangePrefix);
    if (name.size() <= prefix + 4 || name.compare(0, prefix, kChangePrefix) != 0) return false;
    const std::string ext = name.substr(name.size() - 4);
    if (ext != ".bmp" && ext != ".png") return false;
    const std::string digits = name.substr(prefix, name.size() - 4 - prefix);
    const std::size_t dash = digits.find('-');
    const auto allDigits = [](const std::string& t) {
        return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (dash == std::string::npos) return allDigits(digits);
    return allDigits(digits.substr(0, dash)) && allDigits(digits.substr(dash + 1));
}

// Makes the file of this change from the bitmap; empty text and `error` set on failure.
std::string MakeChangeFile(const fs::path& bitmap, FileForm form, std::string& error) {
    const std::string ext = form == FileForm::kPng ? ".png" : ".bmp";
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    long long n = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    QImage image;
    codec::AllowLargestPictures();  // every bitmap a converter makes, up to the pixel limit
    if (form == FileForm::kPng && !image.load(QString::fromStdString(bitmap.string()))) {
        error = "壁紙のビットマップを読み込めません。";
        return {};
    }
    for (int attempt = 0; attempt < 100; ++attempt, ++n) {
        const fs::path target = bitmap.parent_path() / (kChangePrefix + std::to_string(n) + ext);
        if (form == FileForm::kPng) {
            if (fs::exists(target)) continue;
            QImageWriter writer(QString::fromStdString(target.string()), "png");
            // Fast, as the file is written on every change: Qt's PNG writer takes its zlib
            // level from the quality, (100 - q) * 9 / 91, so 80 gives level 1 (its
            // compression setting would store the pixels uncompressed).
            writer.setQuality(80);
            if (writer.write(image)) return target.string();
            error = "PNG ファイルを書き込めません: " + writer.errorString().toStdString();
            return {};
        }
        // A copy, not a hard link: the next run rewrites Paneltrove.bmp in place, and the
        // file the desktop shows must not change with it (a failed conversion leaves the
        // desktop as it was).
        std::error_code ec;
        if (fs::copy_file(bitmap, target, fs::copy_options::none, ec)) return target.string();
        if (ec == std::errc::file_exists) continue;
        error = "壁紙のファイルを作れません: " + ec.message();
        return {};
    }
    error = "壁紙のファイルを作れません。";
    return {};
}

// Every change file in the folder but `keep` and the monitors' cuts of it.
void DeleteChangeFiles(const fs::path& folder, const std::string& keep) {
    const std::string cuts = fs::path(keep).stem().string() + "-";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsChangeFile(name) && it->path().string() != keep && name.rfind(cuts, 0) != 0) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

}  // namespace

LinuxDesktop::LinuxDesktop(const IniRegistry& registry)
    : registry_(registry), source_([](std::string& why) {
          const Session session = DetectSession();
          why = session.detail;
          return MakeSetter(session.kind);
      }) {}

std::int32_t LinuxDesktop::Fail(std::string desktop, std::string answer) {
    last_ = {std::move(desktop), std::move(answer)};
    return 0;
}

std::int32_t LinuxDesktop::SystemParametersInfo(std::uint32_t action, std::uint32_t param,
                                                const std::string& path, std::uint32_t) {
    last_ = {};
    if (action != kSpiSetDeskWallpaper) {
        return Fail("", "この操作には対応していません (" + std::to_string(action) + ")。");
    }
    std::string why;
    std::unique_ptr<WallpaperSetter> setter = source_(why);
    if (!setter) {
        std::string answer = "対応しているデスクトップが見つかりません。";
        if (!why.empty()) answer += " (" + why + ")";
        return Fail("", answer);
    }
    const Placement placement =
        param == kComposedWallpaper
            ? Placement::kSpanned
            : PlacementFrom(registry_.ReadText(kDesktopSubkey, kTileWallpaperValue).value_or(""),
                            registry_.ReadText(kDesktopSubkey, kWallpaperStyleValue).value_or(""));

    std::string file = path;
    if (setter->Form() != FileForm::kAsGiven) {
        std::string error;
        file = MakeChangeFile(fs::path(path), setter->Form(), error);
        if (file.empty()) return Fail(setter->Name(), error);
    }
    const SetterAnswer answer = setter->Set(file, placement);
    if (!answer.accepted) {
        if (file != path) {
            std::error_code ignored;
            fs::remove(file, ignored);
        }
        return Fail(setter->Name(), answer.answer);
    }
    if (file != path) DeleteChangeFiles(fs::path(path).parent_path(), file);
    return 1;
}

Placement PlacementFrom(const std::string& tileWallpaper, const std::string& wallpaperStyle) {
    if (tileWallpaper == kModeTiled) return Placement::kTiled;
    if (wallpaperStyle == kModeStretched) return Placement::kStretched;
    if (wallpaperStyle == kModeCentred) return Placement::kCentred;
    return Placement::kNone;
}

}  // namespace pt::qt
