// The number of the run-time error that a call raises, for the tests.
#pragma once

#include <cstdint>
#include <functional>

#include "RuntimeError.h"

namespace pt::testing {

// The error's number, or 0 when the call raised none.
inline std::int32_t ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace pt::testing
