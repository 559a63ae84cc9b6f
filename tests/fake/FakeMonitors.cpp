#include "tests/fake/FakeMonitors.h"

#include "shared/RuntimeError.h"

namespace pt::fake {

namespace {

std::string Text(const ScreenRect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.width) +
           " " + std::to_string(r.height);
}

}  // namespace

PictureShape FakeMonitorPictures::ShapeOf(const std::string& path) {
    log_.push_back("shape " + path);
    const auto it = shapes.find(path);
    return it == shapes.end() ? PictureShape::kUnknown : it->second;
}

void FakeMonitorPictures::Start(std::int32_t width, std::int32_t height) {
    log_.push_back("start " + std::to_string(width) + " " + std::to_string(height));
}

ScreenRect FakeMonitorPictures::Open(const std::string& path) {
    log_.push_back("open " + path);
    if (!fs_.Exists(path)) throw RuntimeError(kFileNotFound);
    const auto it = sizes.find(path);
    return it == sizes.end() ? ScreenRect{0, 0, 100, 100} : it->second;
}

void FakeMonitorPictures::Draw(const ScreenRect& target, const ScreenRect& clip) {
    log_.push_back("draw " + Text(target) + " clip " + Text(clip));
}

void FakeMonitorPictures::Save(const std::string& path) {
    log_.push_back("save " + path);
    fs_.AddFile(path, "BM composed");
}

}  // namespace pt::fake
