// Pieces of a desktop session of the tests' own, so that no test reaches the developer's:
// an Xvfb server on a display it picks itself, a private D-Bus bus, a temporary folder.
#pragma once

#include <sys/types.h>

#include <QImage>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace pt::test {

// A child process that is ended (SIGTERM, then waited for) when the object goes.
class Child {
public:
    // Starts `argv` (argv[0] looked up on PATH); `keepFd` stays open in the child.
    Child(const std::vector<std::string>& argv, int keepFd);
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();
    pid_t pid() const { return pid_; }
    // For a child already waited for: nothing is left to end.
    void Forget() { pid_ = -1; }

private:
    pid_t pid_ = -1;
};

// Makes this process the one that the programs started by its children are handed to
// when their parent ends (a service that the bus started, say); when it goes, it gives
// them two seconds to end, ends the rest by their ids and waits for them all.
class Reaper {
public:
    Reaper();
    Reaper(const Reaper&) = delete;
    Reaper& operator=(const Reaper&) = delete;
    ~Reaper();
};

// True when the program is found on PATH.
bool OnPath(const std::string& program);

// Runs a program (argv[0] on PATH) to its end within ten seconds: its exit status, or -1
// when it is not there, did not end in time or did not exit.
int Run(const std::vector<std::string>& argv);

// Gives an Xvfb display monitors of its own, each "NAME GEOMETRY OUTPUT" as xrandr
// --setmonitor takes them ("L 320/85x240/64+0+0 screen"); false when xrandr is not
// installed. Throws std::runtime_error when xrandr refused one (a display that did not come
// up, say): a fault of the test's session, never a reason to skip.
bool SetMonitors(const std::string& display, const std::vector<std::string>& monitors);

// Reads one line that a child writes to the pipe's read end, within ten seconds; empty
// text when none came.
std::string ReadLine(int fd);

// An Xvfb server of the given size and depth 24 on a free display, without reset when
// its last client leaves.
class Xvfb {
public:
    Xvfb(int width, int height);
    const std::string& display() const { return display_; }  // ":N"

private:
    std::string display_;
    std::optional<Child> child_;
};

// A D-Bus daemon with a session bus of its own.
class PrivateBus {
public:
    PrivateBus();
    const std::string& address() const { return address_; }

private:
    std::string address_;
    std::optional<Child> child_;
};

using pt::testing::TempFolder;

// The whole root window of the display as it shows now (its size the screen's); a null
// image when the display cannot be read.
QImage RootImage(const std::string& display);

// Points this process's session environment, which the desktop programs it starts inherit
// and the desktop service reads, at the test's own: the display, the desktop's name, HOME
// and the XDG folders below `home` (the runtime folder "run" made, 0700), no Wayland or
// sway socket, no session manager, no accessibility bus, no virtual file systems, Qt on the
// display. The session's bus is started after it and named by the caller, so that what
// the bus starts (xfconfd) writes into the test's home.
void UseSession(const std::string& home, const std::string& display, const char* desktop);

// Whether a desktop window (X11Scene's) of the WM_CLASS instance is mapped on the display
// within the limit, looked for every tenth of a second.
bool DesktopWindowWithin(const std::string& display, const std::string& instance,
                         std::chrono::milliseconds limit);

// Makes the process's QCoreApplication when there is none yet (the JavaScript engine and
// QtDBus want one).
void EnsureQtApplication();

// Where the tests put the screenshots they take (made on first use).
std::string ScreenshotFolder();

}  // namespace pt::test
