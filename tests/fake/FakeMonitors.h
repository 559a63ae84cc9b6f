// The monitors and the composed bitmap, in memory: the monitors a test lists, the shapes
// and bitmap sizes it gives, and a log of what the canvas was asked to do.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "shared/services/Monitors.h"
#include "tests/fake/FakeDesktop.h"
#include "tests/fake/FakePlatform.h"

namespace pt::fake {

class FakeMonitors : public Monitors {
public:
    std::vector<MonitorArea> List() override { return monitors; }
    std::vector<MonitorArea> monitors;
};

// "shape PATH", "start W H", "open PATH", "draw L T W H clip L T W H", "save PATH" in the
// log; a save puts a bitmap file at its path in the file system.
class FakeMonitorPictures : public MonitorPictures {
public:
    FakeMonitorPictures(FakeFileSystem& fs, CallLog& log) : fs_(fs), log_(log) {}

    PictureShape ShapeOf(const std::string& path) override;
    void Start(std::int32_t width, std::int32_t height) override;
    ScreenRect Open(const std::string& path) override;
    void Draw(const ScreenRect& target, const ScreenRect& clip) override;
    void Save(const std::string& path) override;

    std::map<std::string, PictureShape> shapes;  // by path; others kUnknown
    std::map<std::string, ScreenRect> sizes;     // by path; others 100 x 100

private:
    FakeFileSystem& fs_;
    CallLog& log_;
};

}  // namespace pt::fake
