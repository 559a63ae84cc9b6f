// The conversion benchmark: a 6000x4000 JPEG (quality 90) and the same picture as a
// 24-bit PNG turned into Paneltrove.bmp through `autoconv`, side by side in one run with
// a reference tool on the same file (djpeg -bmp for the JPEG; pngtopnm | ppmtobmp and gm
// for the PNG). Each conversion runs in a process of its own, so that its wall time and
// its peak memory (largest resident set) are its own; the runs alternate, and the median
// of each is compared.
//
//   convert_bench [RUNS]       (default 7; pictures are made once in the current folder)
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ConverterFunction = std::int16_t(char*, char*);

struct Measure {
    double seconds;
    long peakKb;
};

// Runs the command line (through /bin/sh) and measures it.
Measure Run(const std::vector<std::string>& argv) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "failed: %s\n", argv.back().c_str());
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

Measure Shell(const std::string& line) {
    return Run({"/bin/sh", "-c", line});
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Series {
    const char* name;
    std::vector<std::string> argv;
    std::vector<double> seconds, peaks;
};

void Report(const char* picture, std::vector<Series>& series) {
    std::printf("\n%s\n", picture);
    const double ourTime = Median(series[0].seconds), ourPeak = Median(series[0].peaks);
    for (Series& s : series) {
        const double t = Median(s.seconds), m = Median(s.peaks);
        std::printf("  %-28s median %7.3f s   peak %8.1f MB", s.name, t, m / 1024);
        if (&s != &series[0])
            std::printf("   autoconv/this: time %.2fx, memory %.2fx", ourTime / t, ourPeak / m);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Child mode: one conversion through the library, as the changer calls it.
    if (argc == 4 && std::string(argv[1]) == "--autoconv") {
        void* lib = dlopen(PT_IMGCONV_PATH, RTLD_NOW | RTLD_LOCAL);
        auto* autoconv =
            lib ? reinterpret_cast<ConverterFunction*>(dlsym(lib, "autoconv")) : nullptr;
        if (!autoconv) return 2;
        return autoconv(argv[2], argv[3]) == 0 ? 0 : 1;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = '\0';

    if (access("bench6000x4000.jpg", R_OK) != 0) {
        std::printf("making the pictures (once)...\n");
        Shell("gm convert -size 6000x4000 plasma:fractal -quality 90 bench6000x4000.jpg");
    }
    if (access("bench6000x4000.png", R_OK) != 0)
        Shell("gm convert bench6000x4000.jpg -depth 8 PNG24:bench6000x4000.png");

    std::vector<Series> jpeg = {
        {"autoconv", {self, "--autoconv", "bench6000x4000.jpg", "Paneltrove.bmp"}, {}, {}},
        {"djpeg -bmp",
         {"/usr/bin/djpeg", "-bmp", "-outfile", "djpeg.bmp", "bench6000x4000.jpg"},
         {},
         {}},
    };
    std::vector<Series> png = {
        {"autoconv", {self, "--autoconv", "bench6000x4000.png", "Paneltrove.bmp"}, {}, {}},
        {"pngtopnm | ppmtobmp",
         {"/bin/sh", "-c", "pngtopnm bench6000x4000.png | ppmtobmp > netpbm.bmp 2>/dev/null"},
         {},
         {}},
        {"gm convert", {"/usr/bin/gm", "convert", "bench6000x4000.png", "BMP3:gm.bmp"}, {}, {}},
    };
    for (int i = 0; i < runs; ++i) {
        for (auto* series : {&jpeg, &png}) {
            for (Series& s : *series) {
                const Measure m = Run(s.argv);
                s.seconds.push_back(m.seconds);
                s.peaks.push_back(static_cast<double>(m.peakKb));
            }
        }
    }
    std::printf("%d runs each, alternating", runs);
    Report("6000x4000 JPEG, quality 90:", jpeg);
    Report("6000x4000 PNG, 24-bit:", png);
    return 0;
}
