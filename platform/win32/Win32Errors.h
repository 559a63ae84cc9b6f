// Turns the platform's error codes (system error codes and COM results) into the system's
// run-time error.
#pragma once

#include <cstdint>
#include <string>

#include "shared/RuntimeError.h"

namespace pt::win32 {

// `missing` is the number to use for ERROR_FILE_NOT_FOUND (file not found, or path not
// found where a folder was asked for).
RuntimeError ErrorFromWin32(std::uint32_t code, std::int32_t missing = kFileNotFound);

// A COM result: a component's own error numbers (facility "control") are the system's
// numbers; wrapped system error codes go through ErrorFromWin32; the storage errors of
// file not found, path not found and access denied become 53, 76 and 70; any other result
// is its own number (as a signed 32-bit value) under the automation-error text.
// `description` is the component's own text, used when it is not empty.
RuntimeError ErrorFromHResult(std::int32_t hr, const std::string& description = {});

}  // namespace pt::win32
