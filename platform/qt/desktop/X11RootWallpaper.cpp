#include "platform/qt/desktop/X11RootWallpaper.h"

#include <xcb/xcb.h>

#include <QPainter>
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/qt/desktop/WallpaperBitmap.h"
#include "platform/qt/desktop/XcbReplies.h"

namespace pt::qt {

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

xcb_get_property_cookie_t AskPixmapProperty(xcb_connection_t* c, xcb_window_t root,
                                            xcb_atom_t atom) {
    return xcb_get_property(c, 0, root, atom, XCB_ATOM_PIXMAP, 0, 1);
}

// The pixmap named by a root property asked for, or 0.
xcb_pixmap_t PixmapProperty(xcb_connection_t* c, xcb_get_property_cookie_t asked) {
    auto reply = Take(xcb_get_property_reply(c, asked, nullptr));
    if (!reply || reply->type != XCB_ATOM_PIXMAP || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 4) {
        return 0;
    }
    return *static_cast<xcb_pixmap_t*>(xcb_get_property_value(reply.get()));
}

// A round trip (unless a reply to the latest request was just waited for), then the first
// error the server reported for our requests, or empty text.
std::string ServerError(xcb_connection_t* c, bool roundTrip = true) {
    if (roundTrip) std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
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
    // The words of a strip's row `i`, to be filled by Convert.
    std::uint8_t* Row(int width, int i) {
        words_.resize(static_cast<std::size_t>(width) * 4 * RowsPerStrip(width));
        return words_.data() + static_cast<std::size_t>(width) * 4 * i;
    }
    // Rows of 3 bytes a pixel (blue, green, red) made words; any thread may convert.
    void Convert(const std::uint8_t* bgr, std::uint8_t* words, int width) const {
        if (lsb_) {
            ToWords<true>(bgr, words, width);
        } else {
            ToWords<false>(bgr, words, width);
        }
    }
    // Sends the strip's first `rows` rows (or those of `words`, a strip's worth of the
    // same layout) to (x, y) of the drawable.
    void Put(xcb_drawable_t d, xcb_gcontext_t gc, int x, int y, int width, int rows,
             const std::uint8_t* words = nullptr) {
        xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, d, gc, width, rows, x, y, 0, depth_,
                      static_cast<std::uint32_t>(width) * 4 * rows, words ? words : words_.data());
    }

private:
    template <bool Lsb>
    static void ToWords(const std::uint8_t* bgr, std::uint8_t* words, int width) {
        for (int x = 0; x < width; ++x, bgr += 3, words += 4) {
            if (Lsb) {
                words[0] = bgr[0], words[1] = bgr[1], words[2] = bgr[2], words[3] = 0;
            } else {
                words[0] = 0, words[1] = bgr[2], words[2] = bgr[1], words[3] = bgr[0];
            }
        }
    }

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

// The picture stretched over an area: reduced while it is read when it is at least twice
// as large (see WallpaperBitmap::Read), then each pixel of the area the bilinear blend of
// the four nearest. Any band of the area's rows can be drawn by itself, each band with a
// state of its own, so that bands are drawn by several threads at once.
class Stretch {
public:
    Stretch(const WallpaperBitmap& bitmap, int factor, QSize source, QSize area,
            const StripPainter& painter)
        : bitmap_(bitmap),
          factor_(factor),
          sw_(source.width()),
          sh_(source.height()),
          w_(area.width()),
          h_(area.height()),
          painter_(painter),
          columns_(static_cast<std::size_t>(w_)) {
        // Each column's two source pixels and the weight of the right one, in 1/256.
        for (int x = 0; x < w_; ++x) {
            const double at = std::clamp((x + 0.5) * sw_ / w_ - 0.5, 0.0, sw_ - 1.0);
            const int x0 = static_cast<int>(at);
            columns_[x] = {3 * x0, 3 * std::min(x0 + 1, sw_ - 1),
                           static_cast<int>((at - x0) * 256 + 0.5)};
        }
    }

    // What one band being drawn holds: the source rows blended across, two at a time.
    struct Band {
        WallpaperBitmap::Scratch scratch;
        std::vector<std::uint8_t> sourceRow, mixed;
        std::vector<std::uint16_t> upper, lower;
        int upperRow = -1, lowerRow = -1;  // the source rows they hold
    };

    // The area's rows `top` to `top + count - 1` as 0x00RRGGBB words in the server's
    // byte order, `w` words a row from `words` on; false when the bitmap cannot be read.
    bool Rows(int top, int count, std::uint8_t* words, Band& band) const {
        const std::size_t across = static_cast<std::size_t>(w_) * 3;
        band.sourceRow.resize(static_cast<std::size_t>(sw_) * 3);
        band.mixed.resize(across);
        band.upper.resize(across);
        band.lower.resize(across);
        for (int i = 0; i < count; ++i) {
            const int y = top + i;
            const double at = std::clamp((y + 0.5) * sh_ / h_ - 0.5, 0.0, sh_ - 1.0);
            const int y0 = static_cast<int>(at), y1 = std::min(y0 + 1, sh_ - 1);
            const int fy = static_cast<int>((at - y0) * 256 + 0.5);
            // The rows go down the picture: the lower row held becomes the upper one.
            if (band.upperRow != y0) {
                if (y0 == band.lowerRow) {
                    std::swap(band.upper, band.lower);
                    std::swap(band.upperRow, band.lowerRow);
                } else if (!Fetch(y0, band.upper, band)) {
                    return false;
                }
                band.upperRow = y0;
            }
            if (band.lowerRow != y1) {
                if (y1 == band.upperRow) {
                    band.lower = band.upper;
                } else if (!Fetch(y1, band.lower, band)) {
                    return false;
                }
                band.lowerRow = y1;
            }
            // Each row of the area is the blend of two blended source rows down.
            const std::uint16_t* upper = band.upper.data();
            const std::uint16_t* lower = band.lower.data();
            std::uint8_t* mixed = band.mixed.data();
            for (std::size_t j = 0; j < across; ++j) {
                const int above = upper[j], below = lower[j];
                mixed[j] = static_cast<std::uint8_t>(
                    (above * 256 + (below - above) * fy + (1 << 15)) >> 16);
            }
            painter_.Convert(mixed, words + static_cast<std::size_t>(w_) * 4 * i, w_);
        }
        return true;
    }

private:
    struct Column {
        int a, b;  // byte offsets of the two source pixels
        int f;     // the weight of b, in 1/256
    };

    // Source row `row` blended across, into 256ths (a * 256 + (b - a) * f lies between
    // a * 256 and b * 256).
    bool Fetch(int row, std::vector<std::uint16_t>& into, Band& band) const {
        if (!bitmap_.ReducedRow(factor_, row, band.sourceRow.data(), band.scratch)) return false;
        const std::uint8_t* source = band.sourceRow.data();
        std::uint16_t* out = into.data();
        for (const Column& c : columns_) {
            const std::uint8_t* a = source + c.a;
            const std::uint8_t* b = source + c.b;
            out[0] = static_cast<std::uint16_t>(a[0] * 256 + (b[0] - a[0]) * c.f);
            out[1] = static_cast<std::uint16_t>(a[1] * 256 + (b[1] - a[1]) * c.f);
            out[2] = static_cast<std::uint16_t>(a[2] * 256 + (b[2] - a[2]) * c.f);
            out += 3;
        }
        return true;
    }

    const WallpaperBitmap& bitmap_;
    int factor_, sw_, sh_, w_, h_;
    const StripPainter& painter_;
    std::vector<Column> columns_;
};

// The threads that draw the strips of a stretched picture beside this one, which sends
// them: one where there is little to draw (the pixels read and those drawn), else up to
// four, fewer where the machine has fewer.
int StretchThreads(int strips, std::int64_t pixels) {
    if (strips < 2 || pixels < 1'000'000) return 1;
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 4u));
}

// The picture stretched over `area` a strip of rows at a time, in order. Where threads
// help, they draw strips in turn into a ring of strips that this thread sends from; a
// strip is drawn again only once the one before it in its place was sent. One of the
// area's size is drawn as it is.
bool DrawStretched(WallpaperBitmap& bitmap, QRect area, xcb_drawable_t d, xcb_gcontext_t gc,
                   StripPainter& painter) {
    const int factor = bitmap.Reduction(area.size());
    const QSize source = bitmap.Reduced(factor);
    if (factor == 1 && source == area.size()) {
        return DrawPart(bitmap, QRect(QPoint(0, 0), source), area.topLeft(), d, gc, painter);
    }
    const Stretch stretch(bitmap, factor, source, area.size(), painter);
    const int w = area.width(), h = area.height();
    const int perStrip = painter.RowsPerStrip(w);
    const int strips = (h + perStrip - 1) / perStrip;
    const int threads = StretchThreads(
        strips, std::int64_t{bitmap.Size().width()} * bitmap.Size().height() + std::int64_t{w} * h);
    const auto rowsOf = [&](int strip) { return std::min(perStrip, h - strip * perStrip); };
    const auto alone = [&] {
        Stretch::Band band;
        for (int s = 0; s < strips; ++s) {
            if (!stretch.Rows(s * perStrip, rowsOf(s), painter.Row(w, 0), band)) return false;
            painter.Put(d, gc, area.x(), area.y() + s * perStrip, w, rowsOf(s));
        }
        return true;
    };
    if (threads == 1) return alone();
    const int ring = 2 * threads;
    const std::size_t stripBytes = static_cast<std::size_t>(w) * 4 * perStrip;
    std::vector<std::uint8_t> words(stripBytes * ring);
    std::mutex m;
    std::condition_variable changed;
    std::vector<int> state(static_cast<std::size_t>(strips), 0);  // 1 drawn, -1 failed
    int sent = 0;
    bool stop = false;
    auto draw = [&](int first) {
        Stretch::Band band;
        for (int s = first; s < strips; s += threads) {
            {
                std::unique_lock lock(m);
                changed.wait(lock, [&] { return stop || s - ring < sent; });
                if (stop) return;
            }
            const bool ok =
                stretch.Rows(s * perStrip, rowsOf(s), words.data() + stripBytes * (s % ring), band);
            std::lock_guard lock(m);
            state[s] = ok ? 1 : -1;
            changed.notify_all();
            if (!ok) return;
        }
    };
    std::vector<std::thread> workers;
    try {
        for (int t = 0; t < threads; ++t) workers.emplace_back(draw, t);
    } catch (const std::system_error&) {  // no more threads now: this one draws them all
        {
            std::lock_guard lock(m);
            stop = true;
        }
        changed.notify_all();
        for (std::thread& t : workers) t.join();
        return alone();
    }
    bool drawn = true;
    for (int s = 0; s < strips && drawn; ++s) {
        {
            std::unique_lock lock(m);
            changed.wait(lock, [&] { return state[s] != 0; });
            drawn = state[s] > 0;
        }
        if (drawn) {
            painter.Put(d, gc, area.x(), area.y() + s * perStrip, w, rowsOf(s),
                        words.data() + stripBytes * (s % ring));
        }
        std::lock_guard lock(m);
        sent = s + 1;
        stop = !drawn;
        changed.notify_all();
    }
    for (std::thread& t : workers) t.join();
    return drawn;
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
    // The atoms' replies come after whatever the drawing made the server report.
    const auto [rootAtom, esetrootAtom, ownAtom] =
        Atoms(c, {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID", kOwnPixmapProperty});
    if (std::string error = ServerError(c, false); !error.empty()) return {false, error};
    if (rootAtom == XCB_ATOM_NONE || esetrootAtom == XCB_ATOM_NONE || ownAtom == XCB_ATOM_NONE) {
        return {false, "X サーバーに属性名を登録できません。"};
    }

    xcb_grab_server(c);
    const xcb_get_property_cookie_t asked[] = {AskPixmapProperty(c, root, rootAtom),
                                               AskPixmapProperty(c, root, esetrootAtom),
                                               AskPixmapProperty(c, root, ownAtom)};
    const xcb_pixmap_t oldRoot = PixmapProperty(c, asked[0]);
    const xcb_pixmap_t oldEsetroot = PixmapProperty(c, asked[1]);
    const xcb_pixmap_t oldOwn = PixmapProperty(c, asked[2]);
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
    // The check of the ending waits for the server, as a round trip does.
    if (killing) std::free(xcb_request_check(c, kill));
    if (std::string error = ServerError(c, !killing); !error.empty()) return {false, error};
    // Kept when this connection closes, until the next change frees it.
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    if (std::string error = ServerError(c); !error.empty()) return {false, error};
    return {true, {}};
}

}  // namespace pt::qt
