#include "platform/qt/desktop/X11RootWallpaper.h"

#include <xcb/xcb.h>

#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/qt/desktop/WallpaperBitmap.h"
#include "platform/qt/desktop/XcbReplies.h"

namespace pt::qt {

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// The pixmap named by a root property, or 0.
xcb_pixmap_t PixmapProperty(xcb_connection_t* c, xcb_window_t root, xcb_atom_t atom) {
    auto reply = Take(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom, XCB_ATOM_PIXMAP, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_PIXMAP || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 4) {
        return 0;
    }
    return *static_cast<xcb_pixmap_t*>(xcb_get_property_value(reply.get()));
}

// A round trip, then the first error the server reported for our requests, or empty text.
std::string ServerError(xcb_connection_t* c) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::string error;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if (event->response_type == 0 && error.empty()) {
            const auto* e = reinterpret_cast<xcb_generic_error_t*>(event);
            error = "X サーバーがエラー " + std::to_string(e->error_code) + " を返しました (要求 " +
                    std::to_string(e->major_code) + ")。";
        }
        std::free(event);
    }
    if (error.empty() && xcb_connection_has_error(c)) error = "X サーバーとの接続が切れました。";
    return error;
}

const xcb_visualtype_t* RootVisual(const xcb_screen_t* screen) {
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == screen->root_visual) return v.data;
        }
    }
    return nullptr;
}

std::uint8_t BitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == depth) return f.data->bits_per_pixel;
    }
    return 0;
}

}  // namespace

QImage ComposeWallpaper(const QImage& picture, QSize root, const std::vector<QRect>& monitors,
                        Placement placement) {
    QImage canvas(root, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    if (placement == Placement::kTiled || placement == Placement::kSpanned) {
        for (int y = 0; y < root.height(); y += picture.height()) {
            for (int x = 0; x < root.width(); x += picture.width()) {
                painter.drawImage(x, y, picture);
            }
        }
        return canvas;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QRect& monitor : monitors) {
        painter.setClipRect(monitor);
        if (placement == Placement::kStretched) {
            painter.drawImage(monitor, picture);
        } else {
            painter.drawImage(monitor.x() + (monitor.width() - picture.width()) / 2,
                              monitor.y() + (monitor.height() - picture.height()) / 2, picture);
        }
    }
    return canvas;
}

SetterAnswer X11RootWallpaper::Set(const std::string& file, Placement placement) {
    WallpaperBitmap bitmap(file);
    if (!bitmap.ok()) return {false, "壁紙のビットマップを読み込めません: " + file};
    int screenNumber = 0;
    Connection conn(xcb_connect(display_.empty() ? nullptr : display_.c_str(), &screenNumber));
    xcb_connection_t* c = conn.get();
    if (xcb_connection_has_error(c)) {
        const char* env = std::getenv("DISPLAY");
        return {false, "X サーバーに接続できません (DISPLAY=" +
                           (display_.empty() ? std::string(env ? env : "") : display_) + ")。"};
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    auto screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;
    const xcb_visualtype_t* visual = screen ? RootVisual(screen) : nullptr;
    if (!visual || BitsPerPixel(setup, screen->root_depth) != 32 ||
        (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR &&
         visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR) ||
        visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
        return {false, "この画面の色の形式には対応していません (深さ " +
                           std::to_string(screen ? screen->root_depth : 0) + ")。"};
    }
    const xcb_window_t root = screen->root;
    const QSize size(screen->width_in_pixels, screen->height_in_pixels);

    // Read once the screen is known: a stretched picture need not be larger than it.
    const QImage picture = bitmap.Read(placement == Placement::kStretched ? size : QSize());
    if (picture.isNull()) return {false, "壁紙のビットマップを読み込めません: " + file};

    // Pixels in the server's byte order: 0x00RRGGBB words.
    QImage canvas = ComposeWallpaper(picture, size, Monitors(c, screen), placement);
    const bool serverLsb = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    if (serverLsb != (QSysInfo::ByteOrder == QSysInfo::LittleEndian)) {
        for (int y = 0; y < canvas.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(canvas.scanLine(y));
            for (int x = 0; x < canvas.width(); ++x) line[x] = qbswap(line[x]);
        }
    }

    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, root, size.width(), size.height());
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // Strips of whole lines that fit in one request.
    const std::uint32_t stride = static_cast<std::uint32_t>(canvas.bytesPerLine());
    const std::uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4 - 64;
    const int rowsPerStrip = std::max<int>(1, static_cast<int>(maxBytes / stride));
    for (int y = 0; y < size.height(); y += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, size.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, size.width(), rows, 0, y, 0,
                      screen->root_depth, stride * rows, canvas.constScanLine(y));
    }
    xcb_free_gc(c, gc);
    if (std::string error = ServerError(c); !error.empty()) return {false, error};

    const xcb_atom_t rootAtom = Atom(c, "_XROOTPMAP_ID");
    const xcb_atom_t esetrootAtom = Atom(c, "ESETROOT_PMAP_ID");
    const xcb_atom_t ownAtom = Atom(c, kOwnPixmapProperty);
    if (rootAtom == XCB_ATOM_NONE || esetrootAtom == XCB_ATOM_NONE || ownAtom == XCB_ATOM_NONE) {
        return {false, "X サーバーに属性名を登録できません。"};
    }

    xcb_grab_server(c);
    const xcb_pixmap_t oldRoot = PixmapProperty(c, root, rootAtom);
    const xcb_pixmap_t oldEsetroot = PixmapProperty(c, root, esetrootAtom);
    const xcb_pixmap_t oldOwn = PixmapProperty(c, root, ownAtom);
    for (xcb_atom_t atom : {rootAtom, esetrootAtom, ownAtom}) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    }
    xcb_change_window_attributes(c, root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c, 0, root, 0, 0, 0, 0);
    // The program that kept the published pixmap is freed with all it kept, which frees the
    // pixmap: a pixmap in both properties (whoever made it), or ours while it is still in
    // either of them, whatever the other says. Ours that is in neither was freed by the
    // program that replaced both, and its number may now be another's. A stale one only
    // earns an error we do not need.
    xcb_pixmap_t previous = 0;
    if (oldRoot != 0 && oldRoot == oldEsetroot) {
        previous = oldRoot;
    } else if (oldOwn != 0 && (oldOwn == oldRoot || oldOwn == oldEsetroot)) {
        previous = oldOwn;
    }
    xcb_void_cookie_t kill{};
    const bool killing = previous != 0 && previous != pixmap;
    if (killing) kill = xcb_kill_client_checked(c, previous);
    xcb_ungrab_server(c);
    if (killing) std::free(xcb_request_check(c, kill));
    if (std::string error = ServerError(c); !error.empty()) return {false, error};
    // Kept when this connection closes, until the next change frees it.
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    if (std::string error = ServerError(c); !error.empty()) return {false, error};
    return {true, {}};
}

}  // namespace pt::qt
