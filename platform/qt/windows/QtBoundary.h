// The boundary between the system's code and Qt: no exception may reach the toolkit.
#pragma once

#include <functional>

namespace pt::qt {

// Runs a handler of the system from a Qt slot or event. The signal that ends the program
// closes the windows and ends the process at once; a run-time error or any other
// exception that got this far is shown in a message box (the program goes on).
void Guarded(const std::function<void()>& handler);

// Ends the process at once with the windows closed (what Guarded does on the end signal).
[[noreturn]] void EndProcessNow(int code = 0);

}  // namespace pt::qt
