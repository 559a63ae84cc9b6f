// Measures one selection (scan, merge with the history, shuffle, pick, rewrite) on trees of
// 10,000 and 100,000 pictures in about 1,000 folders, beside `find DIR -type f` on the same
// tree in the same run, warm cache. Prints the medians and the ratios.
//
//   select_bench [pictures...]     (default: 10000 100000)
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Changer.h"
#include "DlLibraryLoader.h"
#include "GmFallbackLoader.h"
#include "IniRegistry.h"
#include "LinuxDesktop.h"
#include "PosixFileSystemObject.h"
#include "QtPictures.h"
#include "PosixFileSystem.h"
#include "QtSettingsStore.h"
#include "SystemClock.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct PrintMessages : pt::MessageBox {
    void Show(const std::string& text, const std::string& title) override {
        std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    }
};

void MakeTree(const std::string& root, int pictures) {
    const int folders = 1000;
    const char* ext[] = {".jpg", ".png", ".gif", ".bmp"};
    for (int f = 0; f < folders; ++f) {
        // two levels: 40 top folders of 25 sub-folders
        const std::string dir =
            root + "/album" + std::to_string(f / 25) + "/part" + std::to_string(f % 25);
        fs::create_directories(dir);
        for (int i = f; i < pictures; i += folders) {
            std::ofstream(dir + "/picture_" + std::to_string(i) + ext[i % 4]);
        }
        std::ofstream(dir + "/notes.txt");
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double TimeFind(const std::string& root) {
    const std::string cmd = "find '" + root + "' -type f > /dev/null";
    const auto t0 = Clock::now();
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "find failed\n");
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {10000, 100000};

    std::string tmpl = (fs::temp_directory_path() / "pt-select-bench-XXXXXX").string();
    const std::string base = mkdtemp(tmpl.data());
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);

    std::printf("%10s %14s %14s %8s\n", "pictures", "select ms", "find ms", "ratio");
    double firstSelect = 0, lastSelect = 0;
    for (int n : sizes) {
        const std::string root = base + "/tree" + std::to_string(n);
        MakeTree(root, n);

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
        pt::Changer changer({files, fileSystemObjects, store, clock, libraries, nullptr,
                             pictureFiles, gdiplus, pictureFactory, imageBox, registry, desktop,
                             messages});
        pt::Wall& wall = changer.wall;
        changer.conf.SaveSourceDir(root);

        wall.SelectNextPicture();  // warms the cache and writes the first history
        std::vector<double> select, find;
        for (int round = 0; round < 7; ++round) {
            const auto t0 = Clock::now();
            const std::string pick = wall.SelectNextPicture();
            select.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            if (pick.empty()) return 1;
            find.push_back(TimeFind(root));
        }
        const double s = Median(select), f = Median(find);
        if (firstSelect == 0) firstSelect = s;
        lastSelect = s;
        std::printf("%10d %14.1f %14.1f %8.2f\n", n, s, f, s / f);
    }
    if (sizes.size() > 1) {
        std::printf("growth from %d to %d pictures: x%.1f\n", sizes.front(), sizes.back(),
                    lastSelect / firstSelect);
    }
    fs::remove_all(base);
    return 0;
}
