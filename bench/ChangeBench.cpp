// The benchmark of one wallpaper change on a plain X11 desktop: the changer run as a user
// starts it (its window on the display, no desktop named, placement stretched) on an Xvfb
// of 1920x1080 of its own, once with a 6000x4000 JPEG (quality 90) and once with a tiny
// one, side by side with `feh --bg-scale` on the same JPEG and display (when feh is
// installed). A run's fixed waits (the start timer, the pause) and its start-up are the
// same for both pictures, so the large picture's run minus the tiny one's is what the
// picture costs; that is compared with feh's whole run. Each run is a process of its own,
// measured for its wall time and peak memory (largest resident set); the runs alternate
// and the medians are compared. Every changer keeps its own program folder, so that the
// bitmap it replaces is the one its own previous run made.
//
//   change_bench [RUNS]     (default 7; pictures are made once in the current folder)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ChildRun.h"
#include "tests/desktop/TestSession.h"

namespace {

namespace fs = std::filesystem;

struct Measure {
    double seconds;
    double peakMb;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Shell(const std::string& line) {
    if (std::system(line.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", line.c_str());
        std::exit(1);
    }
}

bool OnPath(const char* program) {
    return std::system(("command -v " + std::string(program) + " > /dev/null").c_str()) == 0;
}

// Runs argv (argv[0] a full path) with exactly the environment given, and measures it.
Measure Run(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    const pt::bench::ChildRun run = pt::bench::RunChildOrStop(argv, &env);
    return {run.seconds, run.peakMb};
}

// A home of its own for one series: settings naming a source folder that holds only the
// picture, stretched; the program folder under data/.
struct Sandbox {
    Sandbox(const fs::path& root, const fs::path& picture) : root(root) {
        fs::remove_all(root);
        for (const char* d : {"config/Paneltrove", "data", "pics", "runtime"}) {
            fs::create_directories(root / d);
        }
        fs::permissions(root / "runtime", fs::perms::owner_all);
        fs::copy_file(picture, root / "pics" / picture.filename());
        std::ofstream(root / "config/Paneltrove/Paneltrove.ini")
            << "[FileListConf]\nSourceDir=" << (root / "pics").string() << "\nTileMode=2\n";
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
    const char* name;
    std::vector<std::string> argv;
    std::vector<std::string> env;
    std::vector<double> seconds, peaks;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (access("bench6000x4000.jpg", R_OK) != 0) {
        std::printf("making the pictures (once)...\n");
        std::fflush(stdout);
        Shell("gm convert -size 6000x4000 plasma:fractal -quality 90 bench6000x4000.jpg");
    }
    if (access("bench16x16.jpg", R_OK) != 0) Shell("gm convert -size 16x16 xc:navy bench16x16.jpg");
    const fs::path here = fs::current_path();
    pt::test::Xvfb xvfb(1920, 1080);

    const Sandbox large(here / "change-large", here / "bench6000x4000.jpg");
    const Sandbox tiny(here / "change-tiny", here / "bench16x16.jpg");
    const Sandbox peer(here / "change-feh", here / "bench6000x4000.jpg");
    std::vector<Series> series = {
        {"changer, 6000x4000 JPEG", {PT_CHANGER_BINARY}, large.Environment(xvfb.display()), {}, {}},
        {"changer, 16x16 JPEG", {PT_CHANGER_BINARY}, tiny.Environment(xvfb.display()), {}, {}},
    };
    const bool withFeh = OnPath("feh");
    if (withFeh) {
        series.push_back({"feh --bg-scale",
                          {"/usr/bin/feh", "--bg-scale", (here / "bench6000x4000.jpg").string()},
                          peer.Environment(xvfb.display()),
                          {},
                          {}});
    }
    // One unmeasured round: each program folder then holds the bitmap of its own picture,
    // and the settings and registry text are written.
    for (Series& s : series) Run(s.argv, s.env);
    for (int i = 0; i < runs; ++i) {
        for (Series& s : series) {
            const Measure m = Run(s.argv, s.env);
            s.seconds.push_back(m.seconds);
            s.peaks.push_back(m.peakMb);
        }
    }

    std::printf("%d runs each, alternating, on Xvfb 1920x1080, stretched\n", runs);
    for (const Series& s : series) {
        std::printf("  %-26s median %7.3f s   peak %7.1f MB\n", s.name, Median(s.seconds),
                    Median(s.peaks));
    }
    // Each round's large run minus the tiny run beside it: slow drifts of the machine cancel.
    std::vector<double> costs;
    for (int i = 0; i < runs; ++i) costs.push_back(series[0].seconds[i] - series[1].seconds[i]);
    const double marginal = Median(costs);
    std::printf("  the large picture's cost (large run - tiny run, median of the rounds): %.3f s\n",
                marginal);
    if (withFeh) {
        std::printf(
            "  changer/feh: time %.2fx (the picture's cost against feh's run), "
            "memory %.2fx\n",
            marginal / Median(series[2].seconds),
            Median(series[0].peaks) / Median(series[2].peaks));
    } else {
        std::printf("  feh is not installed: no comparison (apt-get install feh)\n");
    }
    for (const Sandbox* s : {&large, &tiny, &peer}) fs::remove_all(s->root);
    return 0;
}
