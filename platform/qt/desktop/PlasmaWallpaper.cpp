#include "platform/qt/desktop/PlasmaWallpaper.h"

#include <QString>
#include <QUrl>
#include <cstdio>

#include "platform/qt/desktop/DBusCall.h"
#include "platform/qt/desktop/LinuxMonitors.h"
#include "platform/qt/desktop/MonitorCuts.h"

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

std::string PlasmaMonitorsScript(const std::vector<MonitorImage>& images) {
    std::string table;
    for (const MonitorImage& m : images) {
        if (!table.empty()) table += ",\n    ";
        table += "[" + std::to_string(m.rect.left) + ", " + std::to_string(m.rect.top) + ", " +
                 JsStringLiteral(m.uri) + "]";
    }
    return "var images = [\n    " + table +
           "\n];\n"
           "var all = desktops();\n"
           "for (var i = 0; i < all.length; i++) {\n"
           "    var d = all[i];\n"
           "    if (d.screen < 0) continue;\n"
           "    var g = screenGeometry(d.screen);\n"
           "    var image = null;\n"
           "    for (var k = 0; k < images.length; k++) {\n"
           "        if (images[k][0] == g.x && images[k][1] == g.y) image = images[k][2];\n"
           "    }\n"
           "    if (image === null) continue;\n"
           "    d.wallpaperPlugin = \"org.kde.image\";\n"
           "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
           "    d.writeConfig(\"Image\", image);\n"
           "    d.writeConfig(\"FillMode\", 0);\n"
           "}\n";
}

SetterAnswer PlasmaWallpaper::Set(const std::string& file, Placement placement) {
    const QString shell = "org.kde.plasmashell";
    if (!bus_.reached()) return {false, bus_.problem()};
    if (!WaitForDesktop([&] { return bus_.HasOwner(shell); }, wait_)) {
        return {false, "デスクトップ (plasmashell) が動いていません (セッションバスに " +
                           shell.toStdString() + " がありません)。"};
    }
    const auto uriOf = [](const std::string& path) {
        return QUrl::fromLocalFile(QString::fromStdString(path))
            .toString(QUrl::FullyEncoded)
            .toStdString();
    };
    std::string script;
    std::vector<std::string> cuts;
    if (placement == Placement::kSpanned) {
        // Each containment takes its own screen's cut of the bitmap spanned over them all.
        const std::vector<MonitorArea> monitors = LinuxMonitors().List();
        std::string error;
        if (!monitors.empty()) {
            cuts = CutMonitors(file, monitors, error);
            if (cuts.empty()) return {false, error};
        }
        std::vector<MonitorImage> images;
        for (std::size_t k = 0; k < cuts.size(); ++k) {
            images.push_back({monitors[k].rect, uriOf(cuts[k])});
        }
        if (!images.empty()) script = PlasmaMonitorsScript(images);
    }
    if (script.empty()) script = PlasmaScript(uriOf(file), placement);
    const DBusReply reply = CallDBus(bus_, shell, "/PlasmaShell", "org.kde.PlasmaShell",
                                     "evaluateScript", {QString::fromStdString(script)}, false);
    if (!reply.ok) RemoveCuts(cuts);
    return {reply.ok, reply.error};
}

}  // namespace pt::qt
