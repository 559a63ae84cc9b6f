// The benchmark of one wallpaper change on a plain X11 desktop: the changer run as a user
// starts it (its window on the display, no desktop named) on an Xvfb of 1920x1080 of its
// own, for six pictures (a 24-megapixel JPEG, PNG and TIFF, a 12-megapixel progressive
// JPEG, GIF and BMP), each centred, tiled and stretched, side by side with `feh`,
// `hsetroot` and `xwallpaper` on the same picture, placement and display (each where it is
// installed and reads the format). A changer run's fixed waits (the start timer, the
// pause) and its start-up are the same for every picture, so a picture's run minus the run
// of a 16x16 JPEG in the same placement and round is what the picture costs; that is
// compared with the peers' whole runs; the tiny run beyond the fixed waits is compared with
// a bare Qt window's whole run (bare_window), for the start-up. Each run is a process of its own,
// measured for its wall time and peak memory (largest resident set); the rounds interleave every
// series and the medians are compared. Every changer keeps its own program folder, so that the
// bitmap it replaces is the one its own previous run made.
//
// After the rounds, one more run of the changer per picture under strace tells the
// bitmap's writes and its flush (fsync) apart from the rest: the calls and the time spent
// in them (strace slows each call a little; the timed rounds run without it).
//
//   change_bench [RUNS] [jpeg|png|progressive|gif|tiff|bmp...] [--centred|--tiled|--stretched]
//                [--changer PATH]
//   (default 5 rounds, every picture and placement; pictures are made once in the current
//   folder; --changer: another build's Paneltrove, with its converters beside it, to compare)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ChildRun.h"
#include "tests/desktop/TestSession.h"

namespace {

namespace fs = std::filesystem;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Shell(const std::string& line) {
    if (std::system(line.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", line.c_str());
        std::exit(1);
    }
}

struct Picture {
    const char* key;   // as named on the command line
    const char* name;  // as reported
    const char* file;
    const char* make;  // the shell line that makes it from the plasma pictures
};

// The two plasma pictures every picture is made from, once.
constexpr const char* kPlasma24 = "plasma6000x4000.ppm";
constexpr const char* kPlasma12 = "plasma4000x3000.ppm";

const Picture kPictures[] = {
    {"jpeg", "24 MP JPEG", "bench6000x4000.jpg",
     "cjpeg -quality 90 plasma6000x4000.ppm > bench6000x4000.jpg"},
    {"png", "24 MP PNG", "bench6000x4000.png", "gm convert plasma6000x4000.ppm bench6000x4000.png"},
    {"progressive", "12 MP progr. JPEG", "bench4000x3000p.jpg",
     "cjpeg -progressive -quality 90 plasma4000x3000.ppm > bench4000x3000p.jpg"},
    {"gif", "12 MP GIF", "bench4000x3000.gif", "gm convert plasma4000x3000.ppm bench4000x3000.gif"},
    {"tiff", "24 MP TIFF", "bench6000x4000.tif",
     "gm convert plasma6000x4000.ppm -compress None bench6000x4000.tif"},
    {"bmp", "12 MP BMP", "bench4000x3000.bmp",
     "gm convert plasma4000x3000.ppm BMP3:bench4000x3000.bmp"},
};
constexpr const char* kTiny = "bench16x16.jpg";
// A changer run's fixed waits: the start timer's second and the pause's two.
constexpr double kFixedWaits = 3.0;

struct Placement {
    const char* key;
    const char* name;
    const char* tileMode;  // as the settings hold it
    const char* feh;
    const char* hsetroot;
    const char* xwallpaper;
};

const Placement kPlacements[] = {
    {"--centred", "centred", "0", "--bg-center", "-center", "--center"},
    {"--tiled", "tiled", "1", "--bg-tile", "-tile", "--tile"},
    {"--stretched", "stretched", "2", "--bg-scale", "-fill", "--stretch"},
};

// A home of its own for one series: settings naming a source folder that holds only the
// picture, in the placement; the program folder under data/.
struct Sandbox {
    Sandbox(const fs::path& root, const fs::path& picture, const char* tileMode) : root(root) {
        fs::remove_all(root);
        for (const char* d : {"config/Paneltrove", "data", "pics", "runtime"}) {
            fs::create_directories(root / d);
        }
        fs::permissions(root / "runtime", fs::perms::owner_all);
        fs::copy_file(picture, root / "pics" / picture.filename());
        std::ofstream(root / "config/Paneltrove/Paneltrove.ini")
            << "[FileListConf]\nSourceDir=" << (root / "pics").string() << "\nTileMode=" << tileMode
            << "\n";
    }
    std::vector<std::string> Environment(const std::string& display) const {
        return {"PATH=/usr/bin:/bin",
                "HOME=" + root.string(),
                "XDG_CONFIG_HOME=" + (root / "config").string(),
                "XDG_DATA_HOME=" + (root / "data").string(),
                "XDG_RUNTIME_DIR=" + (root / "runtime").string(),
                "DISPLAY=" + display,
                "QT_QPA_PLATFORM=xcb",
                "LANG=C.UTF-8"};
    }
    fs::path root;
};

struct Series {
    std::string name;
    std::vector<std::string> argv;
    std::vector<std::string> env;
    std::vector<double> seconds, peaks;
};

// What one run under strace spent on the files it writes, by file: the calls and the
// time in them, the bytes written, and the flushes (fsync, fdatasync, and the rename that
// puts a file in place, which on ext4 starts the writeback of a file renamed over another).
struct FileTrace {
    int writes = 0, flushes = 0;
    double writeSeconds = 0, flushSeconds = 0, bytes = 0;
};

// The bitmap (the temporary file that becomes Paneltrove.bmp, or the bitmap itself), the
// history (the other temporary file) and the staging copy.
struct WriteTrace {
    FileTrace bitmap, history, staging;
};

WriteTrace TraceWrites(const Series& changer, const fs::path& log) {
    std::vector<std::string> argv = {
        "/usr/bin/strace",
        "-f",
        "-qq",
        "-y",
        "-T",
        "-e",
        "trace=write,writev,pwrite64,pwritev,fsync,fdatasync,rename,renameat,renameat2",
        "-o",
        log.string()};
    argv.insert(argv.end(), changer.argv.begin(), changer.argv.end());
    pt::bench::RunChildOrStop(argv, &changer.env);
    std::map<std::string, FileTrace> files;        // by the temporary or final name
    std::map<std::string, std::string> renamedTo;  // a temporary name, what it became
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        const std::size_t open = line.rfind('<');
        const std::size_t equals = line.rfind(" = ");
        if (open == std::string::npos || equals == std::string::npos || line.back() != '>') {
            continue;
        }
        const double seconds = std::atof(line.c_str() + open + 1);
        const bool rename = line.find("rename") != std::string::npos;
        const bool flush = rename || line.find("fsync(") != std::string::npos ||
                           line.find("fdatasync(") != std::string::npos;
        // The files of ours the line names, in order (a rename: its source, then target).
        std::vector<std::string> named;
        // (The program folder is itself named Paneltrove: only "/Paneltrove." and
        // "/PaneltroveNext." begin a file's name.)
        for (std::size_t at = line.find("/Paneltrove"); at != std::string::npos;
             at = line.find("/Paneltrove", at + 1)) {
            const char next = at + 11 < line.size() ? line[at + 11] : '\0';
            if (next != '.' && next != 'N') continue;
            const std::size_t stop = line.find_first_of(">\"", at + 1);
            if (stop == std::string::npos) break;
            named.push_back(line.substr(at, stop - at));
            at = stop;
        }
        if (named.empty()) continue;
        if (rename && named.size() == 2) renamedTo[named[0]] = named[1];
        FileTrace& f = files[named[0]];
        if (flush) {
            ++f.flushes;
            f.flushSeconds += seconds;
        } else {
            ++f.writes;
            f.writeSeconds += seconds;
            f.bytes += std::max(0.0, std::atof(line.c_str() + equals + 3));
        }
    }
    fs::remove(log);
    // Each file by what it is or became.
    WriteTrace t;
    for (const auto& [name, f] : files) {
        const auto to = renamedTo.find(name);
        const std::string what = to == renamedTo.end() ? name : to->second;
        FileTrace* into = what.starts_with("/PaneltroveNext.") ? &t.staging
                          : what == "/Paneltrove.bmp"          ? &t.bitmap
                          : what == "/Paneltrove.db"           ? &t.history
                                                               : nullptr;
        if (!into) continue;  // a second name, a lock, the registry text
        into->writes += f.writes;
        into->flushes += f.flushes;
        into->writeSeconds += f.writeSeconds;
        into->flushSeconds += f.flushSeconds;
        into->bytes += f.bytes;
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::vector<const Picture*> pictures;
    std::vector<const Placement*> placements;
    std::string changerBinary = PT_CHANGER_BINARY;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        bool known = false;
        if (a == "--changer" && i + 1 < argc) {
            changerBinary = fs::absolute(argv[++i]).string();
            continue;
        }
        for (const Picture& p : kPictures) {
            if (a == p.key) pictures.push_back(&p), known = true;
        }
        for (const Placement& p : kPlacements) {
            if (a == p.key) placements.push_back(&p), known = true;
        }
        if (!known && std::atoi(a.c_str()) > 0) runs = std::atoi(a.c_str()), known = true;
        if (!known) {
            std::fprintf(stderr,
                         "usage: change_bench [RUNS] [PICTURE...] [PLACEMENT...] "
                         "[--changer PATH]\n");
            return 2;
        }
    }
    if (pictures.empty()) {
        for (const Picture& p : kPictures) pictures.push_back(&p);
    }
    if (placements.empty()) {
        for (const Placement& p : kPlacements) placements.push_back(&p);
    }

    if (access(kPlasma24, R_OK) != 0 || access(kPlasma12, R_OK) != 0) {
        std::printf("making the pictures (once)...\n");
        std::fflush(stdout);
        Shell("gm convert -size 6000x4000 plasma:fractal plasma6000x4000.ppm");
        Shell("gm convert -size 4000x3000 plasma:fractal plasma4000x3000.ppm");
    }
    for (const Picture& p : kPictures) {
        if (access(p.file, R_OK) != 0) Shell(p.make);
    }
    if (access(kTiny, R_OK) != 0) Shell("gm convert -size 16x16 xc:navy bench16x16.jpg");
    const fs::path here = fs::current_path();
    pt::test::Xvfb xvfb(1920, 1080);
    const std::string display = xvfb.display();

    // The series of one placement: the tiny run first, then per picture the changer and
    // the peers that read it.
    std::vector<Sandbox> sandboxes;
    sandboxes.reserve(placements.size() * (1 + pictures.size() * 4));
    std::vector<Series> series;
    std::map<std::pair<int, int>, std::vector<std::size_t>> byCase;  // placement, picture
    std::vector<std::size_t> tinyOf;
    std::vector<std::size_t> changerOf;  // per picture, its stretched (else first) series
    changerOf.assign(pictures.size(), SIZE_MAX);
    for (std::size_t pl = 0; pl < placements.size(); ++pl) {
        const Placement& place = *placements[pl];
        const std::string tag = std::string(place.name);
        sandboxes.emplace_back(here / ("change-tiny-" + tag), here / kTiny, place.tileMode);
        tinyOf.push_back(series.size());
        series.push_back({"changer 16x16 JPEG " + tag,
                          {changerBinary},
                          sandboxes.back().Environment(display),
                          {},
                          {}});
        for (std::size_t pi = 0; pi < pictures.size(); ++pi) {
            const Picture& pic = *pictures[pi];
            const fs::path file = here / pic.file;
            const std::string at = std::string(pic.key) + "-" + tag;
            sandboxes.emplace_back(here / ("change-" + at), file, place.tileMode);
            if (changerOf[pi] == SIZE_MAX || std::strcmp(place.key, "--stretched") == 0) {
                changerOf[pi] = series.size();
            }
            byCase[{static_cast<int>(pl), static_cast<int>(pi)}].push_back(series.size());
            series.push_back(
                {"changer", {changerBinary}, sandboxes.back().Environment(display), {}, {}});
            const std::vector<std::string> peerEnv = sandboxes.back().Environment(display);
            const std::vector<std::vector<std::string>> peers = {
                {"/usr/bin/feh", place.feh, file.string()},
                {"/usr/bin/hsetroot", place.hsetroot, file.string()},
                {"/usr/bin/xwallpaper", place.xwallpaper, file.string()},
            };
            for (const auto& peer : peers) {
                if (access(peer[0].c_str(), X_OK) != 0) continue;
                byCase[{static_cast<int>(pl), static_cast<int>(pi)}].push_back(series.size());
                series.push_back({fs::path(peer[0]).filename().string(), peer, peerEnv, {}, {}});
            }
        }
    }

    // A bare Qt window on the same display, for the scale of start-up.
    const std::size_t bare = series.size();
    series.push_back({"bare Qt window",
                      {PT_BARE_WINDOW_BINARY},
                      sandboxes.front().Environment(display),
                      {},
                      {}});

    // One unmeasured round: each program folder then holds the bitmap of its own picture,
    // and the settings and registry text are written. A peer that cannot read the picture
    // leaves its series (xwallpaper reads no GIF, TIFF or BMP).
    std::vector<bool> reads(series.size(), true);
    for (std::size_t s = 0; s < series.size(); ++s) {
        const bool changer = series[s].argv[0] == changerBinary;
        const pt::bench::ChildRun run =
            changer ? pt::bench::RunChildOrStop(series[s].argv, &series[s].env)
                    : pt::bench::RunChild(series[s].argv, &series[s].env, true);
        reads[s] = run.status == 0;
    }
    for (int round = 0; round < runs; ++round) {
        for (std::size_t s = 0; s < series.size(); ++s) {
            if (!reads[s]) continue;
            const pt::bench::ChildRun run =
                pt::bench::RunChild(series[s].argv, &series[s].env, true);
            if (run.status != 0) {
                std::fprintf(stderr, "failed (status %d): %s\n", run.status,
                             series[s].name.c_str());
                return 1;
            }
            series[s].seconds.push_back(run.seconds);
            series[s].peaks.push_back(run.peakMb);
        }
    }

    std::printf(
        "%d rounds, interleaved, on Xvfb 1920x1080; medians. The changer's time is the\n"
        "picture's run less the 16x16 JPEG's in the same placement and round (the fixed\n"
        "waits and start-up); the peers' is their whole run.\n",
        runs);
    for (std::size_t pl = 0; pl < placements.size(); ++pl) {
        const Series& tiny = series[tinyOf[pl]];
        const double startUp = Median(tiny.seconds) - kFixedWaits;
        std::printf(
            "\n%s (16x16 JPEG run: %.3f s, %.1f MB; beyond the fixed waits %.0f ms = "
            "%.2fx a bare Qt window's %.0f ms, %.1f MB)\n",
            placements[pl]->name, Median(tiny.seconds), Median(tiny.peaks), startUp * 1000,
            startUp / Median(series[bare].seconds), Median(series[bare].seconds) * 1000,
            Median(series[bare].peaks));
        std::printf("  %-18s %-10s %8s %8s %9s %9s\n", "picture", "program", "time s", "MB",
                    "time/best", "MB/feh");
        for (std::size_t pi = 0; pi < pictures.size(); ++pi) {
            const std::vector<std::size_t>& ids =
                byCase[{static_cast<int>(pl), static_cast<int>(pi)}];
            std::vector<double> time(ids.size()), peak(ids.size());
            double best = 0, feh = 0;
            for (std::size_t k = 0; k < ids.size(); ++k) {
                const Series& s = series[ids[k]];
                peak[k] = Median(s.peaks);
                if (k == 0) {
                    std::vector<double> costs;
                    for (std::size_t r = 0; r < s.seconds.size(); ++r) {
                        costs.push_back(s.seconds[r] - tiny.seconds[r]);
                    }
                    time[k] = Median(costs);
                } else if (reads[ids[k]]) {
                    time[k] = Median(s.seconds);
                    if (best == 0 || time[k] < best) best = time[k];
                    if (s.name == "feh") feh = peak[k];
                }
            }
            for (std::size_t k = 0; k < ids.size(); ++k) {
                const Series& s = series[ids[k]];
                if (!reads[ids[k]]) {
                    std::printf("  %-18s %-10s  reads no such picture\n", "", s.name.c_str());
                    continue;
                }
                std::printf("  %-18s %-10s %8.3f %8.1f", k == 0 ? pictures[pi]->name : "",
                            s.name.c_str(), time[k], peak[k]);
                if (k == 0 && best > 0) std::printf(" %8.2fx", time[k] / best);
                if (k == 0 && feh > 0) std::printf(" %8.2fx", peak[k] / feh);
                std::printf("\n");
            }
        }
    }

    std::printf(
        "\nthe files a run writes, one run under strace each (strace slows each call):\n"
        "calls and seconds of the writes, then of the flushes (fsync, rename)\n");
    std::printf("  %-18s %-22s %-22s %-22s\n", "picture", "bitmap", "history", "staging copy");
    for (std::size_t pi = 0; pi < pictures.size(); ++pi) {
        const WriteTrace t = TraceWrites(series[changerOf[pi]], here / "change-strace.log");
        std::printf("  %-18s", pictures[pi]->name);
        for (const FileTrace* f : {&t.bitmap, &t.history, &t.staging}) {
            std::printf(" %5d %5.3f/%d %5.3f", f->writes, f->writeSeconds, f->flushes,
                        f->flushSeconds);
        }
        std::printf("\n");
    }
    for (const Sandbox& s : sandboxes) fs::remove_all(s.root);
    return 0;
}
