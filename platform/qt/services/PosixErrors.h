// Turns an errno value into the system's run-time error.
#pragma once

#include "shared/RuntimeError.h"

namespace pt::qt {

// `missing` is the number to use for ENOENT (file not found or path not found).
RuntimeError ErrorFromErrno(int err, std::int32_t missing = kFileNotFound);

}  // namespace pt::qt
