// What both Linux programs do before Qt starts: answer --help and --version, make sure a
// display can be opened, and keep libdbus from starting a bus of its own.
#pragma once

#include <optional>
#include <string>

namespace pt::qt {

// When the command line is exactly one argument, "--help" or "--version", writes `usage`
// or "<program> <version>" to standard output and returns true; any other command line is
// left alone (false).
bool AnswerHelpOrVersion(int argc, char** argv, const char* program, const char* usage);

// Why the windows could not be shown, as one line naming what is missing, or nothing when
// the display Qt will use opens. A platform plugin chosen in QT_QPA_PLATFORM that needs no
// display (offscreen, minimal, ...) needs no check. Otherwise a Wayland display
// (WAYLAND_DISPLAY, its socket under XDG_RUNTIME_DIR unless it is a path) or an X display
// (DISPLAY) must accept a connection.
std::optional<std::string> DisplayProblem();

// Writes "<program>: <problem>" on standard error and returns the exit status of a program
// that found no display.
int ReportNoDisplay(const char* program, const std::string& problem);

}  // namespace pt::qt
