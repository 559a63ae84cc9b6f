// Measures the selection of a run (scan, history, shuffle, pick, the history replaced and
// made durable) over a tree of a million pictures, beside `find TREE -type f` on the same
// tree, warm cache, the measurements interleaved in one run.
//
//   select_bench [--scratch DIR] [--rounds N]
//
// The trees are laid out as a photo collection, years of 25 events of 20 sets of 100
// pictures, each tree with a history that lists every picture once with a stamp of its
// own, in the order of an earlier shuffle: 10 pictures, 100,000 (2 years) and 1,000,000
// (20 years), paths of about 60 characters. Making them takes a minute or two, so they are
// kept in the scratch folder (default $PT_SELECT_BENCH_DIR, else /var/tmp/pt-select) and
// reused by later runs; a tree whose making was cut short is made anew. Remove the folder
// to free its space (a million empty files).
//
// Each selection runs in a process of its own, as a run of the changer makes it, so that
// its peak memory is its own. A tree's marginal time and memory are those of its run less
// those of the 10-picture run (what a run costs whatever the tree). Printed: the medians,
// the 1M tree's marginal time against find and its marginal memory a picture, the same for
// 100,000 pictures, and the growth from one to the other. Beside them, for scale: a walker
// that keeps the path list and nothing else, and a bare walker of getdents64 calls that
// only counts the regular files (the least a scan of the tree's folders takes). The old
// history keeps a second name from its replacement until the change's pause, which a
// selection alone never reaches: that name is removed after each run, outside its time.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/ChildRun.h"
#include "changer/Changer.h"
#include "platform/qt/desktop/LinuxDesktop.h"
#include "platform/qt/services/DlLibraryLoader.h"
#include "platform/qt/services/GmFallbackLoader.h"
#include "platform/qt/services/IniRegistry.h"
#include "platform/qt/services/PosixFileSystem.h"
#include "platform/qt/services/PosixFileSystemObject.h"
#include "platform/qt/services/QtPictures.h"
#include "platform/qt/services/QtSettingsStore.h"
#include "platform/qt/services/SystemClock.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct PrintMessages : pt::MessageBox {
    void Show(const std::string& text, const std::string& title) override {
        std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    }
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "select_bench: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(2);
}

struct Tree {
    const char* name;
    int years;  // of 25 events × 20 sets × 100 pictures; 0: the 10-picture tree
    std::string root = {};
    std::string home = {};  // its settings and program folder
    long pictures = 0;
    long pathChars = 0;  // mean length of a picture's path
};

std::vector<Tree> Trees(const std::string& scratch) {
    std::vector<Tree> trees = {{"10", 0}, {"100k", 2}, {"1m", 20}};
    for (Tree& t : trees) {
        t.root = scratch + "/" + t.name;
        t.home = scratch + "/home-" + t.name;
    }
    return trees;
}

std::string MadeMark(const Tree& t) {
    return t.home + "/made";
}
std::string HistoryOf(const Tree& t) {
    return t.home + "/data/Paneltrove/Paneltrove.db";
}

void Touch(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail(path);
    ::close(fd);
}

void MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) Fail(path);
}

// The tree and a history of every picture, unless a finished one is there; the mark
// written last notes the pictures and their paths' mean length.
void MakeTree(const Tree& t) {
    if (fs::exists(MadeMark(t))) return;
    std::fprintf(stderr, "making %s in %s ...\n", t.name, t.root.c_str());
    fs::remove_all(t.root);
    fs::remove_all(t.home);
    fs::create_directories(t.root);
    fs::create_directories(t.home + "/data/Paneltrove");
    fs::create_directories(t.home + "/config");

    static const char* kExtensions[] = {".jpg", ".jpg", ".jpg", ".JPG", ".png", ".jpg", ".gif"};
    std::vector<std::string> paths;
    auto picture = [&](const std::string& folder) {
        char name[32];
        const long n = static_cast<long>(paths.size());
        std::snprintf(name, sizeof name, "/IMG_%06ld%s", n % 1000000, kExtensions[n % 7]);
        paths.push_back(folder + name);
        Touch(paths.back());
    };
    if (t.years == 0) {
        MakeFolder(t.root + "/2019");
        for (int i = 0; i < 10; ++i) picture(t.root + "/2019");
    }
    for (int y = 0; y < t.years; ++y) {
        const std::string year = t.root + "/" + std::to_string(2000 + y);
        MakeFolder(year);
        for (int e = 0; e < 25; ++e) {
            char event[32];
            std::snprintf(event, sizeof event, "/%02d-%02d event %02d", 1 + e / 3, 1 + e % 28, e);
            const std::string eventFolder = year + event;
            MakeFolder(eventFolder);
            Touch(eventFolder + "/notes.txt");
            for (int s = 0; s < 20; ++s) {
                const std::string setFolder = eventFolder + "/set " + std::to_string(10 + s);
                MakeFolder(setFolder);
                for (int p = 0; p < 100; ++p) picture(setFolder);
            }
        }
    }

    // Every picture shown once, in the order of an earlier run's shuffle.
    std::mt19937_64 random(42);
    std::vector<std::string> order = paths;
    std::shuffle(order.begin(), order.end(), random);
    std::string history;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const unsigned s = static_cast<unsigned>(i);
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%04u%02u%02u%02u%02u%02u", 2000 + s % 20, 1 + s % 12,
                      1 + s % 28, s % 24, s % 60, (s / 60) % 60);
        history += order[i] + "\t" + stamp + "\r\n";
    }
    FILE* f = std::fopen(HistoryOf(t).c_str(), "wb");
    if (!f || std::fwrite(history.data(), 1, history.size(), f) != history.size()) Fail("history");
    std::fclose(f);

    long chars = 0;
    for (const std::string& p : paths) chars += static_cast<long>(p.size());
    const long n = static_cast<long>(paths.size());
    FILE* mark = std::fopen(MadeMark(t).c_str(), "w");
    if (!mark) Fail(MadeMark(t));
    std::fprintf(mark, "%ld %ld\n", n, chars / std::max(1L, n));
    std::fclose(mark);
}

void ReadMade(Tree& t) {
    FILE* f = std::fopen(MadeMark(t).c_str(), "r");
    if (!f || std::fscanf(f, "%ld %ld", &t.pictures, &t.pathChars) != 2) Fail(MadeMark(t));
    std::fclose(f);
}

struct Measured {
    double ms;
    double peakMb;
};

// Runs a program with its output thrown away: the wall time from its start to its end,
// and its peak memory (which counts that of this process at the start: keep this one
// small).
Measured Spawn(const std::vector<std::string>& args) {
    const pt::bench::ChildRun run = pt::bench::RunChildOrStop(args, nullptr, true);
    return {run.seconds * 1000, run.peakMb};
}

// One selection as a run makes it, in this process.
int SelectOnce(const std::string& root, const std::string& home) {
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    pt::qt::PosixFileSystem files;
    pt::qt::QtSettingsStore store;
    pt::qt::SystemClock clock;
    PrintMessages messages;
    pt::qt::PosixFileSystemObjectFactory fileSystemObjects;
    pt::qt::DlLibraryLoader libraries;
    pt::qt::QtPictureFiles pictureFiles;
    pt::qt::GmFallbackLoader gdiplus;
    pt::qt::QtPictureFactory pictureFactory;
    pt::qt::QtImageBox imageBox;
    pt::qt::IniRegistry registry;
    pt::qt::LinuxDesktop desktop(registry);
    pt::Changer changer({.files = files,
                         .fileSystemObjects = fileSystemObjects,
                         .store = store,
                         .clock = clock,
                         .libraries = libraries,
                         .codePage = nullptr,
                         .pictureFiles = pictureFiles,
                         .gdiplus = gdiplus,
                         .pictureFactory = pictureFactory,
                         .imageBox = imageBox,
                         .registry = registry,
                         .desktop = desktop,
                         .messages = messages});
    if (changer.conf.GetSourceDir() != root) changer.conf.SaveSourceDir(root);
    return changer.wall.SelectNextPicture().empty() ? 1 : 0;
}

// The reference walker: every regular file under the folder, its path kept in a list.
void Walk(const std::string& folder, std::vector<std::string>& paths) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    std::vector<std::string> subFolders;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        if (e->d_type == DT_DIR) {
            subFolders.push_back(folder + "/" + e->d_name);
        } else if (e->d_type == DT_REG) {
            paths.push_back(folder + "/" + e->d_name);
        }
    }
    ::closedir(d);
    for (const std::string& s : subFolders) Walk(s, paths);
}

// The bare walker: the folders read with getdents64 through descriptors, no path made;
// the regular files counted.
long Getdents(int folder) {
    struct linux_dirent64 {
        ino64_t d_ino;
        off64_t d_off;
        unsigned short d_reclen;
        unsigned char d_type;
        char d_name[];
    };
    alignas(8) char buffer[32768];
    long files = 0;
    std::vector<int> subFolders;
    for (;;) {
        const long n = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
        if (n <= 0) break;
        for (long at = 0; at < n;) {
            const auto* e = reinterpret_cast<const linux_dirent64*>(buffer + at);
            at += e->d_reclen;
            if (e->d_name[0] == '.') continue;
            if (e->d_type == DT_REG) {
                ++files;
            } else if (e->d_type == DT_DIR) {
                const int sub = ::openat(folder, e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (sub >= 0) subFolders.push_back(sub);
            }
        }
    }
    ::close(folder);
    for (const int sub : subFolders) files += Getdents(sub);
    return files;
}

int GetdentsOnce(const std::string& root) {
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Fail(root);
    std::printf("%ld\n", Getdents(fd));
    return 0;
}

// What the pause of a change would delete: the old history's second name.
void RemoveSecondNames(const Tree& t) {
    for (const auto& e : fs::directory_iterator(t.home + "/data/Paneltrove")) {
        if (e.path().filename().string().starts_with("Paneltrove.tmp.")) fs::remove(e.path());
    }
}

int WalkOnce(const std::string& root) {
    std::vector<std::string> paths;
    Walk(root, paths);
    std::printf("%zu\n", paths.size());
    return 0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Series {
    std::vector<double> ms, mb;
    void Add(const Measured& m) {
        ms.push_back(m.ms);
        mb.push_back(m.peakMb);
    }
    double Ms() const { return Median(ms); }
    double Mb() const { return Median(mb); }
};

// Bytes a picture between two runs' peaks.
double BytesEach(const Series& run, const Series& base, long pictures) {
    return (run.Mb() - base.Mb()) * 1024.0 * 1024.0 / static_cast<double>(pictures);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc == 4 && mode == "--select") return SelectOnce(argv[2], argv[3]);
    if (argc == 3 && mode == "--walk") return WalkOnce(argv[2]);
    if (argc == 3 && mode == "--getdents") return GetdentsOnce(argv[2]);
    if (argc == 3 && mode == "--make") {
        for (const Tree& t : Trees(argv[2])) MakeTree(t);
        return 0;
    }

    const char* fromEnv = std::getenv("PT_SELECT_BENCH_DIR");
    std::string scratch = fromEnv ? fromEnv : "/var/tmp/pt-select";
    int rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--scratch") scratch = argv[i + 1];
        if (std::string(argv[i]) == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    fs::create_directories(scratch);
    scratch = fs::canonical(scratch).string();
    const std::string self = fs::canonical("/proc/self/exe").string();

    // Made by a process of its own: what this one holds at its peak would count in every
    // process it starts.
    Spawn({self, "--make", scratch});
    std::vector<Tree> trees = Trees(scratch);
    for (Tree& t : trees) ReadMade(t);
    const Tree &tiny = trees[0], &mid = trees[1], &big = trees[2];

    // Warms the cache and settles each history.
    for (const Tree& t : trees) {
        Spawn({self, "--select", t.root, t.home});
        RemoveSecondNames(t);
    }

    std::vector<Series> select(trees.size());
    Series findBig, findMid, walkBig, walkTiny, getdentsBig, getdentsTiny;
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t i = 0; i < trees.size(); ++i) {
            select[i].Add(Spawn({self, "--select", trees[i].root, trees[i].home}));
            RemoveSecondNames(trees[i]);
        }
        findBig.Add(Spawn({"find", big.root, "-type", "f"}));
        findMid.Add(Spawn({"find", mid.root, "-type", "f"}));
        walkBig.Add(Spawn({self, "--walk", big.root}));
        walkTiny.Add(Spawn({self, "--walk", tiny.root}));
        getdentsBig.Add(Spawn({self, "--getdents", big.root}));
        getdentsTiny.Add(Spawn({self, "--getdents", tiny.root}));
    }

    std::printf(
        "one selection a process, medians of %d interleaved rounds; paths of %ld "
        "characters\n",
        rounds, big.pathChars);
    std::printf("%-6s %10s %10s %10s %10s\n", "tree", "pictures", "run ms", "peak MB", "find ms");
    const Series* finds[] = {nullptr, &findMid, &findBig};
    for (std::size_t i = 0; i < trees.size(); ++i) {
        std::printf("%-6s %10ld %10.1f %10.1f", trees[i].name, trees[i].pictures, select[i].Ms(),
                    select[i].Mb());
        if (finds[i]) std::printf(" %10.1f", finds[i]->Ms());
        std::printf("\n");
    }

    const Series& base = select[0];
    const double bigMs = select[2].Ms() - base.Ms(), midMs = select[1].Ms() - base.Ms();
    std::printf(
        "1m   marginal: %7.1f ms = %.2f x find (goal <= 1.3), %.2f x the getdents walker, "
        "%.0f bytes a picture (goal <= 120)\n",
        bigMs, bigMs / findBig.Ms(), bigMs / (getdentsBig.Ms() - getdentsTiny.Ms()),
        BytesEach(select[2], base, big.pictures));
    std::printf("100k marginal: %7.1f ms = %.2f x find, %.0f bytes a picture\n", midMs,
                midMs / findMid.Ms(), BytesEach(select[1], base, mid.pictures));
    std::printf("growth 100k -> 1m, x%.0f pictures: time x%.1f, memory x%.1f (find x%.1f)\n",
                static_cast<double>(big.pictures) / static_cast<double>(mid.pictures),
                bigMs / midMs, (select[2].Mb() - base.Mb()) / (select[1].Mb() - base.Mb()),
                findBig.Ms() / findMid.Ms());
    std::printf("a walker keeping the path list, 1m: %.1f ms, %.0f bytes a picture\n",
                walkBig.Ms() - walkTiny.Ms(), BytesEach(walkBig, walkTiny, big.pictures));
    std::printf("a bare getdents walker, 1m: %.1f ms (find %.1f ms)\n",
                getdentsBig.Ms() - getdentsTiny.Ms(), findBig.Ms());
    return 0;
}
