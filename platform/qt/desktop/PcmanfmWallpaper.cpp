#include "platform/qt/desktop/PcmanfmWallpaper.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include "platform/qt/desktop/SessionBus.h"
#include "platform/qt/desktop/X11RootWallpaper.h"
#include "platform/qt/desktop/X11Scene.h"

namespace pt::qt {

namespace {

constexpr int kTimeoutMs = 10000;

const char* ModeFor(Placement placement) {
    switch (placement) {
        case Placement::kCentred:
            return "center";
        case Placement::kTiled:
            return "tile";
        case Placement::kStretched:
            return "stretch";
        case Placement::kSpanned:
            return "screen";
        case Placement::kNone:
            break;
    }
    return nullptr;
}

bool HasDesktopWindow(const X11Display& x, const std::string& program) {
    for (const DesktopWindow& w : ReadScene(x.connection(), x.screen()).desktops) {
        if (w.instance == program) return true;
    }
    return false;
}

}  // namespace

QStringList PcmanfmArguments(const std::string& file, Placement placement) {
    QStringList args{"--set-wallpaper=" + QString::fromStdString(file)};
    if (const char* mode = ModeFor(placement)) args << QString("--wallpaper-mode=") + mode;
    return args;
}

SetterAnswer PcmanfmWallpaper::Set(const std::string& file, Placement placement) {
    const std::optional<std::string> bus = SessionBusAddress();
    if (!bus && target_.needsBus) return {false, kNoSessionBus};
    const std::string program = target_.program;
    std::vector<QRect> monitors;
    QSize root;
    {
        X11Display x(display_);
        if (!x.open()) return {false, x.problem()};
        if (!WaitForDesktop([&] { return HasDesktopWindow(x, program); }, wait_)) {
            return {false, "デスクトップ (" + program + " --desktop) が動いていません。"};
        }
        monitors = Monitors(x.connection(), x.screen());
        root = QSize(x.screen()->width_in_pixels, x.screen()->height_in_pixels);
    }
    // The file is this change's own copy: drawn over where the program would place the
    // picture otherwise than the placement says.
    const bool tiles = placement == Placement::kTiled && !target_.tilesItself;
    const bool spans =
        placement != Placement::kNone && target_.spansMonitors && monitors.size() > 1;
    if (tiles || spans) {
        QImage picture;
        const QString name = QString::fromStdString(file);
        if (!picture.load(name)) return {false, file + " を読み込めません。"};
        const QSize first = monitors.front().size();
        const QImage drawn =
            spans ? ComposeWallpaper(picture, root, monitors, placement)
                  : ComposeWallpaper(picture, first, {QRect(QPoint(0, 0), first)}, placement);
        if (!drawn.save(name, "BMP")) return {false, file + " を書き込めません。"};
        placement = spans ? Placement::kStretched : Placement::kCentred;
    }

    QProcess process;
    QProcessEnvironment env = ProgramEnvironment();
    if (bus) env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(*bus));
    if (!display_.empty()) env.insert("DISPLAY", QString::fromStdString(display_));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QString::fromStdString(program), PcmanfmArguments(file, placement));
    if (!process.waitForStarted(kTimeoutMs)) {
        return {false,
                program + " を起動できません (" + process.errorString().toStdString() + ")。"};
    }
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return {false, program + " が応答しません。"};
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        return {true, {}};
    }
    std::string answer = QString::fromUtf8(process.readAll()).trimmed().toStdString();
    if (answer.empty()) answer = program + " の終了コード " + std::to_string(process.exitCode());
    return {false, answer};
}

}  // namespace pt::qt
