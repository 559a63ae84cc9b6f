#include "platform/qt/desktop/SwayWallpaper.h"

#include <QProcess>

#include "platform/qt/desktop/SessionBus.h"

namespace pt::qt {

namespace {

constexpr int kTimeoutMs = 10000;

const char* ModeFor(Placement placement) {
    switch (placement) {
        case Placement::kTiled:
        case Placement::kSpanned:
            return "tile";
        case Placement::kStretched:
            return "stretch";
        case Placement::kCentred:
        case Placement::kNone:
            break;
    }
    return "center";
}

}  // namespace

std::optional<QStringList> SwayArguments(const std::string& file, Placement placement) {
    if (file.find("  ") != std::string::npos) return std::nullopt;
    for (unsigned char c : file) {
        if (c < 0x20 || c == 0x7F || c == '\'' || c == '"' || c == '\\' || c == '$') {
            return std::nullopt;
        }
    }
    const QString word = "\"'" + QString::fromStdString(file) + "'\"";
    return QStringList{"output", "*", "bg", word, ModeFor(placement)};
}

SetterAnswer SwayWallpaper::Set(const std::string& file, Placement placement) {
    const std::optional<QStringList> args = SwayArguments(file, placement);
    if (!args) {
        return {false, "sway に渡せない文字がパスに含まれています: " + file};
    }
    QProcess process;
    process.setProcessEnvironment(ProgramEnvironment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("swaymsg", *args);
    if (!process.waitForStarted(kTimeoutMs)) {
        return {false, "swaymsg を起動できません (" + process.errorString().toStdString() + ")。"};
    }
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return {false, "swaymsg が応答しません。"};
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        return {true, {}};
    }
    std::string answer = QString::fromUtf8(process.readAll()).trimmed().toStdString();
    if (answer.empty()) answer = "swaymsg の終了コード " + std::to_string(process.exitCode());
    return {false, answer};
}

}  // namespace pt::qt
