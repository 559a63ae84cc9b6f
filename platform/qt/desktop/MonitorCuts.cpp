#include "platform/qt/desktop/MonitorCuts.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <filesystem>
#include <system_error>

#include "codec/qt/QtPictureReader.h"

namespace pt::qt {

namespace {

namespace fs = std::filesystem;

// n modulo m, never negative (m > 0).
int Modulo(long long n, int m) {
    const long long r = n % m;
    return static_cast<int>(r < 0 ? r + m : r);
}

}  // namespace

std::string CutFileName(const std::string& file, std::size_t k) {
    const fs::path path(file);
    return (path.parent_path() /
            (path.stem().string() + "-" + std::to_string(k) + path.extension().string()))
        .string();
}

std::vector<std::string> CutMonitors(const std::string& file,
                                     const std::vector<MonitorArea>& monitors, std::string& error) {
    codec::AllowLargestPictures();
    QImage composed;
    if (!composed.load(QString::fromStdString(file)) || composed.isNull()) {
        error = "壁紙のビットマップを読み込めません。";
        return {};
    }
    composed = composed.convertToFormat(QImage::Format_RGB32);
    const bool png = fs::path(file).extension() == ".png";
    std::vector<std::string> cuts;
    for (std::size_t k = 0; k < monitors.size(); ++k) {
        const ScreenRect& m = monitors[k].rect;
        QImage cut(m.width, m.height, QImage::Format_RGB32);
        if (cut.isNull()) {
            error = "壁紙のビットマップを切り分けられません (メモリ不足)。";
            RemoveCuts(cuts);
            return {};
        }
        {
            // The composed bitmap repeated from the monitor's corner: up to four pieces.
            QPainter painter(&cut);
            const int x0 = -Modulo(m.left, composed.width());
            const int y0 = -Modulo(m.top, composed.height());
            for (int y = y0; y < m.height; y += composed.height()) {
                for (int x = x0; x < m.width; x += composed.width()) {
                    painter.drawImage(x, y, composed);
                }
            }
        }
        const std::string name = CutFileName(file, k + 1);
        QImageWriter writer(QString::fromStdString(name), png ? "png" : "bmp");
        if (png) writer.setQuality(80);  // zlib level 1: written on every change
        if (!writer.write(cut)) {
            error = "壁紙のファイルを書き込めません: " + writer.errorString().toStdString();
            std::error_code ignored;
            fs::remove(name, ignored);
            RemoveCuts(cuts);
            return {};
        }
        cuts.push_back(name);
    }
    return cuts;
}

void RemoveCuts(const std::vector<std::string>& cuts) {
    for (const std::string& cut : cuts) {
        std::error_code ignored;
        fs::remove(cut, ignored);
    }
}

}  // namespace pt::qt
