#include "platform/qt/desktop/SwayWallpaper.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/qt/desktop/DesktopWait.h"
#include "platform/qt/desktop/MonitorCuts.h"
#include "platform/qt/desktop/ProcessInfo.h"
#include "platform/qt/desktop/SessionBus.h"

namespace pt::qt {

namespace {

constexpr int kTimeoutMs = 10000;
constexpr auto kClientComesUp = std::chrono::seconds(5);

// The user whose sway listens on SWAYSOCK; ours when that cannot be told.
uid_t SwayUser() {
    const char* path = std::getenv("SWAYSOCK");
    uid_t user = ::geteuid();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (!path || std::strlen(path) >= sizeof address.sun_path) return user;
    std::strcpy(address.sun_path, path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return user;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const Peer peer = PeerOf(fd);
        if (peer.pid > 0) user = peer.user;
    }
    ::close(fd);
    return user;
}

bool SameMark(const ProcessMark& a, const ProcessMark& b) {
    return a.pid == b.pid && a.start == b.start;
}

// The file as the one word that sway's quoting and its shell expansion both leave as it is.
std::optional<QString> FileWord(const std::string& file) {
    if (file.find("  ") != std::string::npos) return std::nullopt;
    for (unsigned char c : file) {
        if (c < 0x20 || c == 0x7F || c == '\'' || c == '"' || c == '\\' || c == '$') {
            return std::nullopt;
        }
    }
    return "\"'" + QString::fromStdString(file) + "'\"";
}

// Runs swaymsg with the arguments; accepted when it ends with status 0, its output in `out`.
SetterAnswer RunSwaymsg(const QStringList& args, QByteArray* out = nullptr) {
    QProcess process;
    process.setProcessEnvironment(ProgramEnvironment());
    process.setProcessChannelMode(out ? QProcess::SeparateChannels : QProcess::MergedChannels);
    process.start("swaymsg", args);
    if (!process.waitForStarted(kTimeoutMs)) {
        return {false, "swaymsg を起動できません (" + process.errorString().toStdString() + ")。"};
    }
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return {false, "swaymsg が応答しません。"};
    }
    const QByteArray output = process.readAllStandardOutput();
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        if (out) *out = output;
        return {true, {}};
    }
    std::string answer =
        QString::fromUtf8(output + process.readAllStandardError()).trimmed().toStdString();
    if (answer.empty()) answer = "swaymsg の終了コード " + std::to_string(process.exitCode());
    return {false, answer};
}

}  // namespace

const char* SwayMode(Placement placement) {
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

std::optional<QStringList> SwayArguments(const std::string& file, Placement placement) {
    const std::optional<QString> word = FileWord(file);
    if (!word) return std::nullopt;
    return QStringList{"output", "*", "bg", *word, SwayMode(placement)};
}

std::optional<QStringList> SwayOutputArguments(const std::string& output, const std::string& file) {
    const std::optional<QString> word = FileWord(file);
    if (!word || output.empty() ||
        output.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                 "0123456789-_.:") != std::string::npos) {
        return std::nullopt;
    }
    return QStringList{"output", QString::fromStdString(output), "bg", *word, "fill"};
}

std::vector<MonitorArea> SwayOutputs(const QByteArray& json) {
    std::vector<MonitorArea> outputs;
    for (const QJsonValue& v : QJsonDocument::fromJson(json).array()) {
        const QJsonObject o = v.toObject();
        if (!o.value("active").toBool()) continue;
        const QJsonObject rect = o.value("rect").toObject();
        const QJsonObject mode = o.value("current_mode").toObject();
        const ScreenRect r{rect.value("x").toInt(), rect.value("y").toInt(),
                           mode.value("width").toInt(), mode.value("height").toInt()};
        if (r.Empty()) continue;
        outputs.push_back(
            {r, o.value("primary").toBool(), o.value("name").toString().toStdString()});
    }
    return outputs;
}

SetterAnswer SwayWallpaper::BackgroundClientCameUp(const std::vector<ProcessMark>& before,
                                                   uid_t user) const {
    // A client that came up and ended may have been replaced by the next one (sway starts
    // one for each output's command and ends the one before): the change counts once a
    // new client keeps running, looked for until the limit.
    std::vector<ProcessMark> ended;
    const auto seen = [](const std::vector<ProcessMark>& marks, const ProcessMark& m) {
        return std::any_of(marks.begin(), marks.end(),
                           [&](const ProcessMark& b) { return SameMark(b, m); });
    };
    // The newest client not seen before, whose connection sway handed it in WAYLAND_SOCKET.
    const auto newClient = [&] {
        std::optional<ProcessMark> found;
        for (const ProcessMark& m : ProcessesRunning(client_, user)) {
            if (!seen(before, m) && !seen(ended, m) && HasVariable(m.pid, "WAYLAND_SOCKET")) {
                found = m;
            }
        }
        return found;
    };
    const auto deadline = std::chrono::steady_clock::now() + kClientComesUp;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        std::optional<ProcessMark> started;
        const bool up = left.count() > 0 && WaitForDesktop(
                                                [&] {
                                                    started = newClient();
                                                    return started.has_value();
                                                },
                                                left);
        if (!up) break;
        std::this_thread::sleep_for(settle_);
        if (StillRuns(*started)) return {true, {}};
        ended.push_back(*started);
    }
    return {false, "sway は変更を受け付けましたが、背景を描く " + client_ +
                       (!ended.empty() ? " がすぐに終了しました。" : " が起動しません。") +
                       "パッケージ swaybg がインストールされているか、sway の設定の "
                       "swaybg_command を確かめてください。"};
}

SetterAnswer SwayWallpaper::Set(const std::string& file, Placement placement) {
    if (placement == Placement::kSpanned) return SetEachOutput(file);
    const std::optional<QStringList> args = SwayArguments(file, placement);
    if (!args) {
        return {false, "sway に渡せない文字がパスに含まれています: " + file};
    }
    const uid_t user = SwayUser();
    const std::vector<ProcessMark> before = ProcessesRunning(client_, user);
    const SetterAnswer sent = RunSwaymsg(*args);
    return sent.accepted ? BackgroundClientCameUp(before, user) : sent;
}

SetterAnswer SwayWallpaper::SetEachOutput(const std::string& file) {
    QByteArray json;
    const SetterAnswer listed = RunSwaymsg({"-t", "get_outputs", "-r"}, &json);
    if (!listed.accepted) return listed;
    const std::vector<MonitorArea> outputs = SwayOutputs(json);
    if (outputs.empty()) return {false, "sway の出力が見つかりません。"};
    std::string error;
    const std::vector<std::string> cuts = CutMonitors(file, outputs, error);
    if (cuts.empty()) return {false, error};
    const uid_t user = SwayUser();
    const std::vector<ProcessMark> before = ProcessesRunning(client_, user);
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        const std::optional<QStringList> args = SwayOutputArguments(outputs[k].name, cuts[k]);
        const SetterAnswer answer =
            args ? RunSwaymsg(*args)
                 : SetterAnswer{false, "sway に渡せない文字がパスか出力名に含まれています: " +
                                           outputs[k].name + " " + cuts[k]};
        if (!answer.accepted) {
            // The outputs already changed show their cuts until the next change.
            if (k == 0) RemoveCuts(cuts);
            return answer;
        }
    }
    // sway starts its background client anew for each change: the last one must run.
    return BackgroundClientCameUp(before, user);
}

}  // namespace pt::qt
