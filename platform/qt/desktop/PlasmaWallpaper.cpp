#include "platform/qt/desktop/PlasmaWallpaper.h"

#include <QString>
#include <QUrl>
#include <cstdio>

#include "platform/qt/desktop/DBusCall.h"

namespace pt::qt {

std::string JsStringLiteral(const std::string& utf8) {
    std::string out = "\"";
    for (const QChar c : QString::fromStdString(utf8)) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\') {
            out.push_back(static_cast<char>(u));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(u));
            out += buf;
        }
    }
    return out + "\"";
}

std::string PlasmaScript(const std::string& imageUri, Placement placement) {
    std::string fill;
    switch (placement) {
        case Placement::kCentred:
            fill = "6";
            break;
        case Placement::kTiled:
        case Placement::kSpanned:
            fill = "3";
            break;
        case Placement::kStretched:
            fill = "0";
            break;
        case Placement::kNone:
            break;
    }
    std::string script =
        "var image = " + JsStringLiteral(imageUri) +
        ";\n"
        "var all = desktops();\n"
        "for (var i = 0; i < all.length; i++) {\n"
        "    var d = all[i];\n"
        "    d.wallpaperPlugin = \"org.kde.image\";\n"
        "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
        "    d.writeConfig(\"Image\", image);\n";
    if (!fill.empty()) script += "    d.writeConfig(\"FillMode\", " + fill + ");\n";
    return script + "}\n";
}

SetterAnswer PlasmaWallpaper::Set(const std::string& file, Placement placement) {
    const QString shell = "org.kde.plasmashell";
    if (!bus_.reached()) return {false, bus_.problem()};
    if (!WaitForDesktop([&] { return bus_.HasOwner(shell); }, wait_)) {
        return {false, "デスクトップ (plasmashell) が動いていません (セッションバスに " +
                           shell.toStdString() + " がありません)。"};
    }
    const std::string uri = QUrl::fromLocalFile(QString::fromStdString(file))
                                .toString(QUrl::FullyEncoded)
                                .toStdString();
    const DBusReply reply =
        CallDBus(bus_, shell, "/PlasmaShell", "org.kde.PlasmaShell", "evaluateScript",
                 {QString::fromStdString(PlasmaScript(uri, placement))}, false);
    return {reply.ok, reply.error};
}

}  // namespace pt::qt
