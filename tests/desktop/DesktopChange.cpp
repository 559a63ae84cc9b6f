#include "tests/desktop/DesktopChange.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/qt/services/IniRegistry.h"
#include "shared/SystemNames.h"
#include "tests/desktop/TestSession.h"

namespace pt::test {

std::int32_t ChangeAsARun(const std::string& registryFile, const std::string& bitmap,
                          const std::string& tile, const std::string& style,
                          DesktopFailure& failure, qt::LinuxDesktop::SetterSource source) {
    qt::IniRegistry registry(registryFile);
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{kTileWallpaperValue, tile},
          std::pair<std::string, std::string>{kWallpaperStyleValue, style}}) {
        RegistryKey key = 0;
        registry.CreateKey(kHkeyCurrentUser, kDesktopSubkey, key);
        registry.SetValueEx(key, name, 0, kRegSz, value, 2 * value.size());
        registry.CloseKey(key);
    }
    qt::LinuxDesktop desktop =
        source ? qt::LinuxDesktop(registry, std::move(source)) : qt::LinuxDesktop(registry);
    const std::int32_t r = desktop.SystemParametersInfo(kSpiSetDeskWallpaper, 0, bitmap, 3);
    failure = desktop.LastFailure();
    return r;
}

bool ScreenShows(const std::function<QImage()>& screen,
                 const std::vector<std::pair<QPoint, QColor>>& expected,
                 std::chrono::milliseconds limit, const std::string& name) {
    const auto colourAt = [](const QImage& image, QPoint at) {
        return image.valid(at) ? QColor(image.pixel(at)) : QColor();
    };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    QImage last;
    for (;;) {
        last = screen();
        bool all = !last.isNull();
        for (const auto& [at, colour] : expected) all = all && colourAt(last, at) == colour;
        if (all || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    last.save(QString::fromStdString(ScreenshotFolder() + "/" + name + ".png"));
    for (const auto& [at, colour] : expected) {
        if (colourAt(last, at) != colour) {
            ADD_FAILURE() << name << ": at " << at.x() << "," << at.y() << " "
                          << colourAt(last, at).name().toStdString() << " instead of "
                          << colour.name().toStdString();
            return false;
        }
    }
    return true;
}

}  // namespace pt::test
