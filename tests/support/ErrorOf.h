// The number of the run-time error that a call raises, for the tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shared/RuntimeError.h"

namespace pt::testing {

// The error's number, or 0 when the call raised none; its description too when asked for
// (empty text when none was raised).
inline std::int32_t ErrorOf(const std::function<void()>& call, std::string* description = nullptr) {
    if (description) description->clear();
    try {
        call();
    } catch (const RuntimeError& e) {
        if (description) *description = e.description();
        return e.number();
    }
    return 0;
}

}  // namespace pt::testing
