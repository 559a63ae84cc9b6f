// The plain X11 wallpaper under an Xvfb server of the test's own: the root pixmap read
// back against the picture, on one monitor and on two, and the one pixmap that stays after
// many runs, whatever other programs did to the root window's properties.
#include <gtest/gtest.h>
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "codec/BmpWriter.h"
#include "platform/qt/desktop/X11RootWallpaper.h"
#include "tests/desktop/TestSession.h"
#include "tests/support/Rows.h"

namespace pt {
namespace {

using qt::Placement;
using qt::X11RootWallpaper;

constexpr int kWidth = 640, kHeight = 480;

template <typename T>
std::unique_ptr<T, decltype(&std::free)> Take(T* p) {
    return {p, &std::free};
}

// 100 x 60: red, green, blue and white quarters, and one yellow pixel at the top left, so
// that an offset or a flip shows.
QImage Picture() {
    QImage image(100, 60, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 50, 30, Qt::red);
    p.fillRect(50, 0, 50, 30, Qt::green);
    p.fillRect(0, 30, 50, 30, Qt::blue);
    p.fillRect(50, 30, 50, 30, Qt::white);
    p.end();
    image.setPixel(0, 0, qRgb(255, 255, 0));
    return image;
}

class X11Root : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        xvfb = new test::Xvfb(kWidth, kHeight);
        conn = xcb_connect(xvfb->display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(conn), 0);
        root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
        rootAtom = Atom("_XROOTPMAP_ID");
        esetrootAtom = Atom("ESETROOT_PMAP_ID");
        pixmapsBefore = PixmapCount();
    }
    static void TearDownTestSuite() {
        xcb_disconnect(conn);
        delete xvfb;
    }

    void SetUp() override { ASSERT_TRUE(Picture().save(QString::fromStdString(bitmap), "BMP")); }

    static xcb_atom_t Atom(const char* name) {
        auto r = Take(xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, std::strlen(name), name),
                                            nullptr));
        return r->atom;
    }

    static xcb_pixmap_t Published(xcb_atom_t atom) {
        auto r = Take(xcb_get_property_reply(
            conn, xcb_get_property(conn, 0, root, atom, XCB_ATOM_PIXMAP, 0, 1), nullptr));
        if (!r || xcb_get_property_value_length(r.get()) != 4) return 0;
        return *static_cast<xcb_pixmap_t*>(xcb_get_property_value(r.get()));
    }

    static bool Exists(xcb_pixmap_t pixmap) {
        return Take(xcb_get_geometry_reply(conn, xcb_get_geometry(conn, pixmap), nullptr)) !=
               nullptr;
    }

    static QImage Read(xcb_drawable_t drawable) {
        auto r = Take(xcb_get_image_reply(
            conn,
            xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, 0, 0, kWidth, kHeight, ~0u),
            nullptr));
        if (!r) return {};
        QImage image(xcb_get_image_data(r.get()), kWidth, kHeight, QImage::Format_RGB32);
        return image.copy();
    }

    // Pixmaps that all clients of the server hold, the gone but kept ones included.
    static int PixmapCount() {
        const xcb_atom_t pixmapType = Atom("PIXMAP");
        int n = 0;
        auto clients =
            Take(xcb_res_query_clients_reply(conn, xcb_res_query_clients(conn), nullptr));
        for (auto it = xcb_res_query_clients_clients_iterator(clients.get()); it.rem;
             xcb_res_client_next(&it)) {
            auto res = Take(xcb_res_query_client_resources_reply(
                conn, xcb_res_query_client_resources(conn, it.data->resource_base), nullptr));
            if (!res) continue;
            for (auto t = xcb_res_query_client_resources_types_iterator(res.get()); t.rem;
                 xcb_res_type_next(&t)) {
                if (t.data->resource_type == pixmapType) n += static_cast<int>(t.data->count);
            }
        }
        return n;
    }

    qt::SetterAnswer Run(Placement placement) {
        return X11RootWallpaper(xvfb->display()).Set(bitmap, placement);
    }

    static inline test::Xvfb* xvfb = nullptr;
    static inline xcb_connection_t* conn = nullptr;
    static inline xcb_window_t root = 0;
    static inline xcb_atom_t rootAtom = 0, esetrootAtom = 0;
    static inline int pixmapsBefore = 0;
    test::TempFolder folder;
    const std::string bitmap = folder.At("Paneltrove.bmp");
};

struct PlacementCase {
    const char* name;
    Placement placement;
    // The colour that the screen should show at (x, y).
    QRgb (*expected)(const QImage& picture, int x, int y);
    friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

QRgb Centred(const QImage& p, int x, int y) {
    const int left = (kWidth - p.width()) / 2, top = (kHeight - p.height()) / 2;
    const QPoint at(x - left, y - top);
    return p.rect().contains(at) ? p.pixel(at) : qRgb(0, 0, 0);
}

QRgb Tiled(const QImage& p, int x, int y) {
    return p.pixel(x % p.width(), y % p.height());
}

class Placements : public X11Root, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placements, TheRootPixmapAndTheScreenShowThePictureSoPlaced) {
    ASSERT_TRUE(Run(GetParam().placement).accepted);
    const xcb_pixmap_t pixmap = Published(rootAtom);
    ASSERT_NE(pixmap, 0u);
    EXPECT_EQ(Published(esetrootAtom), pixmap);
    const QImage kept = Read(pixmap);
    const QImage screen = Read(root);
    ASSERT_FALSE(kept.isNull());
    screen.save(
        QString::fromStdString(test::ScreenshotFolder() + "/x11-" + GetParam().name + ".png"));
    EXPECT_EQ(screen, kept) << "the root window does not show the published pixmap";

    const QImage picture = Picture();
    if (GetParam().expected) {
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if ((kept.pixel(x, y) & 0xFFFFFF) !=
                    (GetParam().expected(picture, x, y) & 0xFFFFFF)) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    } else {
        // Stretched: each quarter of the screen takes one quarter's colour, smoothing aside.
        EXPECT_EQ(QColor(kept.pixel(160, 120)), QColor(Qt::red));
        EXPECT_EQ(QColor(kept.pixel(480, 120)), QColor(Qt::green));
        EXPECT_EQ(QColor(kept.pixel(160, 360)), QColor(Qt::blue));
        EXPECT_EQ(QColor(kept.pixel(480, 360)), QColor(Qt::white));
        EXPECT_EQ(QColor(kept.pixel(639, 479)), QColor(Qt::white));
        EXPECT_EQ(QColor(kept.pixel(1, 1)).yellow(), 255);  // the marker, grown
    }
}

INSTANTIATE_TEST_SUITE_P(X11, Placements,
                         ::testing::Values(PlacementCase{"centred", Placement::kCentred, Centred},
                                           PlacementCase{"tiled", Placement::kTiled, Tiled},
                                           PlacementCase{"stretched", Placement::kStretched,
                                                         nullptr},
                                           PlacementCase{"none", Placement::kNone, Centred}),
                         pt::testing::RowName());

TEST_F(X11Root, ManyRunsKeepExactlyOnePixmapAndFreeTheEarlierOnes) {
    xcb_pixmap_t previous = 0;
    for (Placement p :
         {Placement::kCentred, Placement::kTiled, Placement::kStretched, Placement::kCentred}) {
        ASSERT_TRUE(Run(p).accepted);
        const xcb_pixmap_t published = Published(rootAtom);
        EXPECT_TRUE(Exists(published));
        EXPECT_EQ(PixmapCount(), pixmapsBefore + 1);
        // The earlier run's client is still held while this one runs, so the ids differ;
        // a later run may get the freed id again.
        if (previous != 0) {
            EXPECT_NE(published, previous);
            EXPECT_FALSE(Exists(previous));
        }
        previous = published;
    }
}

TEST_F(X11Root, AnotherProgramReplacingOnlyTheRootPropertyLeavesNoEarlierPixmapOfOurs) {
    ASSERT_TRUE(Run(Placement::kCentred).accepted);
    const xcb_pixmap_t ours = Published(rootAtom);
    // Another program publishes a pixmap of its own in _XROOTPMAP_ID only.
    const xcb_pixmap_t theirs = xcb_generate_id(conn);
    xcb_create_pixmap(conn, 24, theirs, root, 8, 8);
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, root, rootAtom, XCB_ATOM_PIXMAP, 32, 1,
                        &theirs);
    ASSERT_EQ(Published(esetrootAtom), ours);

    ASSERT_TRUE(Run(Placement::kTiled).accepted);
    EXPECT_FALSE(Exists(ours));
    EXPECT_TRUE(Exists(theirs)) << "the other program's pixmap is its own business";
    EXPECT_EQ(PixmapCount(), pixmapsBefore + 2);  // theirs and the new one of ours
    EXPECT_EQ(Published(Atom(qt::kOwnPixmapProperty)), Published(rootAtom));
    xcb_free_pixmap(conn, theirs);
}

TEST_F(X11Root, OurPropertyNamingAPixmapThatNoPropertyPublishesEndsNobody) {
    ASSERT_TRUE(Run(Placement::kCentred).accepted);
    const xcb_pixmap_t earlier = Published(rootAtom);
    // As after a program that replaced both properties and freed our kept client, whose
    // number now belongs to a live program: here the test's own connection.
    xcb_pixmap_t mine[3];
    for (xcb_pixmap_t& p : mine) {
        p = xcb_generate_id(conn);
        xcb_create_pixmap(conn, 24, p, root, 8, 8);
    }
    const xcb_atom_t own = Atom(qt::kOwnPixmapProperty);
    for (auto [atom, pixmap] : {std::pair{own, mine[0]}, std::pair{rootAtom, mine[1]},
                                std::pair{esetrootAtom, mine[2]}}) {
        xcb_change_property(conn, XCB_PROP_MODE_REPLACE, root, atom, XCB_ATOM_PIXMAP, 32, 1,
                            &pixmap);
    }
    ASSERT_EQ(Published(own), mine[0]);  // a round trip: the server has them all
    ASSERT_TRUE(Run(Placement::kTiled).accepted);
    EXPECT_EQ(xcb_connection_has_error(conn), 0);
    for (xcb_pixmap_t p : mine) EXPECT_TRUE(Exists(p));
    for (xcb_pixmap_t p : mine) xcb_free_pixmap(conn, p);
    // The earlier run's client was left, as nothing said it is ours any more.
    EXPECT_TRUE(Exists(earlier));
    xcb_kill_client(conn, earlier);
    EXPECT_EQ(PixmapCount(), pixmapsBefore + 1);
}

TEST_F(X11Root, APictureLargerThanTheScreenIsCutWhenCentred) {
    QImage big(800, 600, QImage::Format_RGB32);
    big.fill(Qt::green);
    big.setPixel(80, 60, qRgb(255, 0, 0));  // lands on the screen's top left corner
    ASSERT_TRUE(big.save(QString::fromStdString(bitmap), "BMP"));
    ASSERT_TRUE(Run(Placement::kCentred).accepted);
    const QImage kept = Read(Published(rootAtom));
    EXPECT_EQ(QColor(kept.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(kept.pixel(639, 479)), QColor(Qt::green));
}

TEST_F(X11Root, APictureLargerThanTheScreenIsStretchedOverItAsASmallOneIs) {
    // Never whole in memory: one many times the screen is read reduced (by 3), one of one
    // to two times it scaled as its rows are read.
    for (const QSize size : {QSize(2000, 1500), QSize(1100, 800)}) {
        SCOPED_TRACE(size.width());
        const QImage big = Picture().scaled(size);  // each pixel a block of 20 x 25 or 11 x 13
        ASSERT_TRUE(big.save(QString::fromStdString(bitmap), "BMP"));
        ASSERT_TRUE(Run(Placement::kStretched).accepted);
        const QImage kept = Read(Published(rootAtom));
        EXPECT_EQ(QColor(kept.pixel(160, 120)), QColor(Qt::red));
        EXPECT_EQ(QColor(kept.pixel(480, 120)), QColor(Qt::green));
        EXPECT_EQ(QColor(kept.pixel(160, 360)), QColor(Qt::blue));
        EXPECT_EQ(QColor(kept.pixel(480, 360)), QColor(Qt::white));
        EXPECT_EQ(QColor(kept.pixel(639, 479)), QColor(Qt::white));
        EXPECT_EQ(QColor(kept.pixel(1, 1)), QColor(Qt::yellow));  // the marker, 6 x 8 here
        EXPECT_NE(QColor(kept.pixel(8, 10)), QColor(Qt::yellow));
    }
}

QImage PatternOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 71) & 0xFF, x ^ y));
        }
    }
    return image;
}

QRgb Same(const QImage& p, int x, int y) {
    return p.pixel(x, y);
}

// The parts of pictures that are not smaller than the screen in both sides, each drawn
// from only the rows and columns that show: every pixel where it belongs.
TEST_F(X11Root, PicturesNotSmallerThanTheScreenShowExactlyTheirPartsThatReachIt) {
    struct Case {
        const char* name;
        QImage picture;
        Placement placement;
        QRgb (*expected)(const QImage& picture, int x, int y);
    };
    const Case cases[] = {
        {"stretched, the screen's size: as it is", PatternOf(kWidth, kHeight),
         Placement::kStretched, Same},
        {"tiled, wider than the screen", PatternOf(kWidth + 90, 50), Placement::kTiled, Tiled},
        {"tiled, taller than the screen", PatternOf(70, kHeight + 3), Placement::kTiled, Tiled},
        {"tiled, larger than the screen", PatternOf(kWidth + 1, kHeight + 1), Placement::kTiled,
         Tiled},
        {"centred, taller than the screen", PatternOf(90, kHeight + 41), Placement::kCentred,
         Centred},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.picture.save(QString::fromStdString(bitmap), "BMP"));
        ASSERT_TRUE(Run(c.placement).accepted);
        const QImage kept = Read(Published(rootAtom));
        ASSERT_FALSE(kept.isNull());
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                wrong += (kept.pixel(x, y) & 0xFFFFFF) != (c.expected(c.picture, x, y) & 0xFFFFFF);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The picture reduced by `factor` (each pixel the rounded mean of its block, narrower at
// the right and bottom edges), then blended bilinearly over the screen, in real numbers.
QImage StretchedByHand(const QImage& picture, int factor) {
    const int sw = (picture.width() + factor - 1) / factor;
    const int sh = (picture.height() + factor - 1) / factor;
    std::vector<double> reduced(static_cast<std::size_t>(sw) * sh * 3);
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            double sum[3] = {};
            int n = 0;
            for (int v = y * factor; v < std::min((y + 1) * factor, picture.height()); ++v) {
                for (int u = x * factor; u < std::min((x + 1) * factor, picture.width()); ++u) {
                    const QRgb p = picture.pixel(u, v);
                    sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), ++n;
                }
            }
            for (int k = 0; k < 3; ++k) {
                reduced[(static_cast<std::size_t>(y) * sw + x) * 3 + k] =
                    std::floor(sum[k] / n + 0.5);
            }
        }
    }
    auto at = [](int i, int from, int to) {
        return std::clamp((i + 0.5) * from / to - 0.5, 0.0, from - 1.0);
    };
    QImage out(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        const double fy = at(y, sh, kHeight);
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, sh - 1);
        for (int x = 0; x < kWidth; ++x) {
            const double fx = at(x, sw, kWidth);
            const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, sw - 1);
            int c[3];
            for (int k = 0; k < 3; ++k) {
                auto r = [&](int u, int v) {
                    return reduced[(static_cast<std::size_t>(v) * sw + u) * 3 + k];
                };
                const double top = r(x0, y0) + (r(x1, y0) - r(x0, y0)) * (fx - x0);
                const double bottom = r(x0, y1) + (r(x1, y1) - r(x0, y1)) * (fx - x0);
                c[k] = static_cast<int>(std::floor(top + (bottom - top) * (fy - y0) + 0.5));
            }
            out.setPixel(x, y, qRgb(c[0], c[1], c[2]));
        }
    }
    return out;
}

// Every pixel of a stretched picture, however it is drawn (reduced or not, in bands of
// rows drawn at once), is the blend of the block means around it, to within the 1/256
// steps of the blend.
TEST_F(X11Root, EveryPixelOfAStretchedPictureIsTheBlendOfTheBlocksAroundIt) {
    struct Case {
        const char* name;
        QSize size;
        int factor;
        bool indexed = false;  // a bitmap of 256 colours, which Qt's reader reads
    };
    const Case cases[] = {
        {"many times the screen: reduced by 3", {2000, 1500}, 3},
        {"reduced by 3, blocks of one column and row at the edges", {1921, 1441}, 3},
        {"reduced by 5, the last blocks narrower", {3248, 2408}, 5},
        {"one to two times the screen: scaled down", {1100, 800}, 1},
        {"smaller than the screen: scaled up", {100, 60}, 1},
        {"of 256 colours, larger than the screen: scaled down", {1500, 1100}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture = PatternOf(c.size.width(), c.size.height());
        if (c.indexed) {
            picture = picture.convertToFormat(QImage::Format_Indexed8)
                          .convertToFormat(QImage::Format_RGB32);
        }
        ASSERT_TRUE((c.indexed ? picture.convertToFormat(QImage::Format_Indexed8) : picture)
                        .save(QString::fromStdString(bitmap), "BMP"));
        ASSERT_TRUE(Run(Placement::kStretched).accepted);
        const QImage kept = Read(Published(rootAtom));
        ASSERT_FALSE(kept.isNull());
        const QImage expected = StretchedByHand(picture, c.factor);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const QRgb a = kept.pixel(x, y), b = expected.pixel(x, y);
                wrong += std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 ||
                         std::abs(qBlue(a) - qBlue(b)) > 1;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(X11Root, ABitmapAsLargeAsAConverterMakesIsShownWhateverReadBefore) {
    // 72 megapixels: over what Qt's readers allocate by default (256 MB, as set here).
    constexpr std::uint32_t w = 9000, h = 8000;
    static_assert(std::uint64_t{w} * h <= codec::kMaxPixels);
    QImageReader::setAllocationLimit(256);
    codec::BmpFile file(bitmap);
    ASSERT_EQ(file.Begin(w, h), codec::kOk);
    for (std::uint32_t y = 0; y < h; ++y) {
        std::uint8_t* row = file.Row();
        for (std::uint32_t x = 0; x < w; ++x, row += 3) {
            row[0] = 0;  // blue, green, red: green
            row[1] = 255;
            row[2] = 0;
        }
        // Red where the screen's top left corner falls when the picture is centred.
        if (y == (h - kHeight) / 2) {
            std::uint8_t* corner = file.Row() + 3 * ((w - kWidth) / 2);
            corner[1] = 0;
            corner[2] = 255;
        }
        ASSERT_EQ(file.PutRow(y), codec::kOk);
    }
    ASSERT_EQ(file.Commit(), codec::kOk);
    const qt::SetterAnswer answer = Run(Placement::kCentred);
    ASSERT_TRUE(answer.accepted) << answer.answer;
    const QImage kept = Read(Published(rootAtom));
    EXPECT_EQ(QColor(kept.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(kept.pixel(1, 0)), QColor(Qt::green));
}

TEST_F(X11Root, NoServerOrNoPictureIsNotAcceptedAndSaysWhy) {
    const qt::SetterAnswer noServer = X11RootWallpaper(":9999").Set(bitmap, Placement::kTiled);
    EXPECT_FALSE(noServer.accepted);
    EXPECT_NE(noServer.answer.find(":9999"), std::string::npos) << noServer.answer;

    const xcb_pixmap_t before = Published(rootAtom);
    const qt::SetterAnswer noPicture =
        X11RootWallpaper(xvfb->display()).Set(folder.At("missing.bmp"), Placement::kTiled);
    EXPECT_FALSE(noPicture.accepted);
    EXPECT_FALSE(noPicture.answer.empty());
    EXPECT_EQ(Published(rootAtom), before);
}

// Two monitors side by side on one 640 x 240 root, as a desktop of two screens has them.
class TwoMonitors : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::SetMonitors(xvfb.display(),
                               {"L 320/85x240/64+0+0 screen", "R 320/85x240/64+320+0 none"})) {
            GTEST_SKIP() << "xrandr cannot give the display two monitors";
        }
        ASSERT_TRUE(Picture().save(QString::fromStdString(bitmap), "BMP"));
    }

    QImage Screen() {
        xcb_connection_t* c = xcb_connect(xvfb.display().c_str(), nullptr);
        const xcb_window_t r = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        auto reply = Take(xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, r, 0, 0, 640, 240, ~0u), nullptr));
        QImage image;
        if (reply)
            image = QImage(xcb_get_image_data(reply.get()), 640, 240, QImage::Format_RGB32).copy();
        xcb_disconnect(c);
        return image;
    }

    test::Xvfb xvfb{640, 240};
    test::TempFolder folder;
    const std::string bitmap = folder.path() + "/Paneltrove.bmp";
};

TEST_F(TwoMonitors, CentredAndStretchedGoOnEachMonitorAndTiledOverTheWholeRoot) {
    const QImage picture = Picture();
    struct Case {
        Placement placement;
        const char* name;
    };
    for (const Case& c :
         {Case{Placement::kCentred, "centred"}, Case{Placement::kStretched, "stretched"},
          Case{Placement::kTiled, "tiled"}}) {
        const qt::SetterAnswer a = X11RootWallpaper(xvfb.display()).Set(bitmap, c.placement);
        ASSERT_TRUE(a.accepted) << a.answer;
        const QImage screen = Screen();
        ASSERT_FALSE(screen.isNull());
        screen.save(QString::fromStdString(test::ScreenshotFolder() + "/x11-two-monitors-" +
                                           c.name + ".png"));
        int wrong = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 640; ++x) {
                const int mx = x % 320;  // within its monitor
                QRgb want;
                if (c.placement == Placement::kTiled) {
                    want = picture.pixel(x % 100, y % 60);
                } else if (c.placement == Placement::kCentred) {
                    const QPoint at(mx - 110, y - 90);
                    want = picture.rect().contains(at) ? picture.pixel(at) : qRgb(0, 0, 0);
                } else {
                    // Stretched 3.2 x 4 times: the quarters, away from the blurred seams.
                    if (std::abs(mx - 160) < 8 || std::abs(y - 120) < 8 || mx < 8) continue;
                    want = picture.pixel(mx < 160 ? 25 : 75, y < 120 ? 15 : 45);
                }
                if ((screen.pixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

}  // namespace
}  // namespace pt
