#include "platform/qt/desktop/X11RootWallpaper.h"

#include <xcb/xcb.h>

#include <QPainter>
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

// Rows of pixels sent to a drawable in strips that fit in one request: 0x00RRGGBB words
// in the server's byte order, made from rows of 3 bytes a pixel (blue, green, red).
class StripPainter {
public:
    StripPainter(xcb_connection_t* c, std::uint8_t depth, bool serverLsb)
        : c_(c), depth_(depth), lsb_(serverLsb) {
        maxBytes_ = xcb_get_maximum_request_length(c) * 4 - 64;
    }
    // Rows that one strip of `width` pixels holds: a request's worth, at most kRows.
    int RowsPerStrip(int width) const {
        const std::uint32_t stride = static_cast<std::uint32_t>(width) * 4;
        return std::clamp<int>(static_cast<int>(maxBytes_ / stride), 1, kRows);
    }
    // The words of a strip's row `i`, to be filled by Pixel.
    std::uint8_t* Row(int width, int i) {
        words_.resize(static_cast<std::size_t>(width) * 4 * RowsPerStrip(width));
        return words_.data() + static_cast<std::size_t>(width) * 4 * i;
    }
    void Pixel(std::uint8_t* at, std::uint8_t b, std::uint8_t g, std::uint8_t r) const {
        if (lsb_) {
            at[0] = b, at[1] = g, at[2] = r, at[3] = 0;
        } else {
            at[0] = 0, at[1] = r, at[2] = g, at[3] = b;
        }
    }
    void Convert(const std::uint8_t* bgr, std::uint8_t* words, int width) const {
        for (int x = 0; x < width; ++x, bgr += 3, words += 4) Pixel(words, bgr[0], bgr[1], bgr[2]);
    }
    // Sends the strip's first `rows` rows to (x, y) of the drawable.
    void Put(xcb_drawable_t d, xcb_gcontext_t gc, int x, int y, int width, int rows) {
        xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, d, gc, width, rows, x, y, 0, depth_,
                      static_cast<std::uint32_t>(width) * 4 * rows, words_.data());
    }

private:
    static constexpr int kRows = 64;
    xcb_connection_t* c_;
    std::uint8_t depth_;
    bool lsb_;
    std::uint32_t maxBytes_;
    std::vector<std::uint8_t> words_;
};

// The part `part` of the picture (its own coordinates) drawn with its top left corner at
// `at`, in strips.
bool DrawPart(WallpaperBitmap& bitmap, QRect part, QPoint at, xcb_drawable_t d, xcb_gcontext_t gc,
              StripPainter& painter) {
    const int width = part.width();
    const int perStrip = painter.RowsPerStrip(width);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * 3 * perStrip);
    for (int y = 0; y < part.height(); y += perStrip) {
        const int n = std::min(perStrip, part.height() - y);
        if (!bitmap.ReadRows(part.y() + y, n, part.x(), width, rows.data(),
                             static_cast<std::size_t>(width) * 3)) {
            return false;
        }
        for (int i = 0; i < n; ++i) {
            painter.Convert(rows.data() + static_cast<std::size_t>(width) * 3 * i,
                            painter.Row(width, i), width);
        }
        painter.Put(d, gc, at.x(), at.y() + y, width, n);
    }
    return true;
}

// The picture stretched over `area`: reduced while it is read when it is at least twice
// as large (see WallpaperBitmap::Read), then each pixel of the area the bilinear blend of
// the four nearest; the rows are read in order, two at a time held. One of the area's size
// is drawn as it is.
bool DrawStretched(WallpaperBitmap& bitmap, QRect area, xcb_drawable_t d, xcb_gcontext_t gc,
                   StripPainter& painter) {
    const int factor = bitmap.Reduction(area.size());
    const QSize source = bitmap.Reduced(factor);
    if (factor == 1 && source == area.size()) {
        return DrawPart(bitmap, QRect(QPoint(0, 0), source), area.topLeft(), d, gc, painter);
    }
    const int sw = source.width(), sh = source.height(), w = area.width(), h = area.height();
    // Each column's two source columns and the weight of the right one, in 1/256.
    std::vector<int> x0(w), x1(w), fx(w);
    for (int x = 0; x < w; ++x) {
        const double at = std::clamp((x + 0.5) * sw / w - 0.5, 0.0, sw - 1.0);
        x0[x] = static_cast<int>(at);
        x1[x] = std::min(x0[x] + 1, sw - 1);
        fx[x] = static_cast<int>((at - x0[x]) * 256 + 0.5);
    }
    // The source rows are blended across once each, into 256ths (a * 256 + (b - a) * fx
    // lies between a * 256 and b * 256); each row of the area is then the blend of two of
    // them down.
    const std::size_t across = static_cast<std::size_t>(w) * 3;
    std::vector<std::uint8_t> sourceRow(static_cast<std::size_t>(sw) * 3);
    std::vector<std::uint16_t> upper(across), lower(across);
    int upperRow = -1, lowerRow = -1;  // the source rows they hold
    auto fetch = [&](int row, std::vector<std::uint16_t>& into) {
        if (!bitmap.ReducedRow(factor, row, sourceRow.data())) return false;
        std::uint16_t* out = into.data();
        for (int x = 0; x < w; ++x, out += 3) {
            const std::uint8_t* a = sourceRow.data() + 3 * x0[x];
            const std::uint8_t* b = sourceRow.data() + 3 * x1[x];
            for (int k = 0; k < 3; ++k) {
                out[k] = static_cast<std::uint16_t>(a[k] * 256 + (b[k] - a[k]) * fx[x]);
            }
        }
        return true;
    };
    std::vector<std::uint8_t> mixed(across);
    const int perStrip = painter.RowsPerStrip(w);
    for (int top = 0; top < h; top += perStrip) {
        const int n = std::min(perStrip, h - top);
        for (int i = 0; i < n; ++i) {
            const int y = top + i;
            const double at = std::clamp((y + 0.5) * sh / h - 0.5, 0.0, sh - 1.0);
            const int y0 = static_cast<int>(at), y1 = std::min(y0 + 1, sh - 1);
            const int fy = static_cast<int>((at - y0) * 256 + 0.5);
            // The rows go down the picture: the lower row held becomes the upper one.
            if (upperRow != y0) {
                if (y0 == lowerRow) {
                    std::swap(upper, lower);
                    std::swap(upperRow, lowerRow);
                } else if (!fetch(y0, upper)) {
                    return false;
                }
                upperRow = y0;
            }
            if (lowerRow != y1) {
                if (y1 == upperRow) {
                    lower = upper;
                } else if (!fetch(y1, lower)) {
                    return false;
                }
                lowerRow = y1;
            }
            for (std::size_t j = 0; j < across; ++j) {
                const int above = upper[j], below = lower[j];
                mixed[j] = static_cast<std::uint8_t>(
                    (above * 256 + (below - above) * fy + (1 << 15)) >> 16);
            }
            painter.Convert(mixed.data(), painter.Row(w, i), w);
        }
        painter.Put(d, gc, area.x(), area.y() + top, w, n);
    }
    return true;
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
    const QRect rootArea(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    const QSize picture = bitmap.Size();
    if (picture.isEmpty()) return {false, "壁紙のビットマップを読み込めません: " + file};

    // The pixmap black, by the server; then the picture drawn on it a strip at a time, only
    // the parts of it that show: no image of the whole screen or picture is made here.
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, root, rootArea.width(), rootArea.height());
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const std::uint32_t black = 0;
    xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &black);
    const xcb_rectangle_t whole{0, 0, static_cast<std::uint16_t>(rootArea.width()),
                                static_cast<std::uint16_t>(rootArea.height())};
    xcb_poly_fill_rectangle(c, pixmap, gc, 1, &whole);
    StripPainter painter(c, screen->root_depth,
                         setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST);
    bool drawn = true;
    if (placement == Placement::kTiled || placement == Placement::kSpanned) {
        // One tile, as much of the picture as the root shows, repeated by the server from
        // the root's corner.
        const QRect tile = QRect(QPoint(0, 0), picture).intersected(rootArea);
        if (tile.size() == rootArea.size()) {
            drawn = DrawPart(bitmap, tile, QPoint(0, 0), pixmap, gc, painter);
        } else {
            const xcb_pixmap_t tilePixmap = xcb_generate_id(c);
            xcb_create_pixmap(c, screen->root_depth, tilePixmap, root, tile.width(), tile.height());
            drawn = DrawPart(bitmap, tile, QPoint(0, 0), tilePixmap, gc, painter);
            const std::uint32_t values[] = {XCB_FILL_STYLE_TILED, tilePixmap, 0, 0};
            xcb_change_gc(c, gc,
                          XCB_GC_FILL_STYLE | XCB_GC_TILE | XCB_GC_TILE_STIPPLE_ORIGIN_X |
                              XCB_GC_TILE_STIPPLE_ORIGIN_Y,
                          values);
            if (drawn) xcb_poly_fill_rectangle(c, pixmap, gc, 1, &whole);
            xcb_free_pixmap(c, tilePixmap);
        }
    } else {
        for (const QRect& monitor : Monitors(c, screen)) {
            if (!drawn) break;
            if (placement == Placement::kStretched) {
                drawn = DrawStretched(bitmap, monitor, pixmap, gc, painter);
                continue;
            }
            // Centred on the monitor, cut at its edges.
            const QPoint corner(monitor.x() + (monitor.width() - picture.width()) / 2,
                                monitor.y() + (monitor.height() - picture.height()) / 2);
            const QRect shown = QRect(corner, picture).intersected(monitor);
            if (shown.isEmpty()) continue;
            drawn =
                DrawPart(bitmap, shown.translated(-corner), shown.topLeft(), pixmap, gc, painter);
        }
    }
    xcb_free_gc(c, gc);
    if (!drawn) {
        xcb_free_pixmap(c, pixmap);
        return {false, "壁紙のビットマップを読み込めません: " + file};
    }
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
