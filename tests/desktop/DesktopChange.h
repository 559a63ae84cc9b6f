// What the desktop tests do on every desktop: one change as a run makes it, and the wait
// until the screen shows it.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/desktop/LinuxDesktop.h"
#include "shared/services/Desktop.h"

namespace pt::test {

// The placement values into the registry text store at `registryFile`, then the Linux
// desktop service with the bitmap (and the setter `source` gives, else the session's);
// its result, and `failure` set to what it told.
std::int32_t ChangeAsARun(const std::string& registryFile, const std::string& bitmap,
                          const std::string& tile, const std::string& style,
                          DesktopFailure& failure, qt::LinuxDesktop::SetterSource source = {});

// Waits up to `limit` until the screen (as `screen` reads it) shows each colour at its
// point; the last screen is saved as `name` in the screenshots, and a point that differs
// then is a test failure that names it.
bool ScreenShows(const std::function<QImage()>& screen,
                 const std::vector<std::pair<QPoint, QColor>>& expected,
                 std::chrono::milliseconds limit, const std::string& name);

}  // namespace pt::test
