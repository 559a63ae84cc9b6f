// The system's run-time error and the separate signal that ends the program.
#pragma once

#include <cstdint>
#include <string>

namespace pt {

// Standard error numbers. Their descriptions stand in one table (RuntimeError.cpp).
enum ErrorNumber : std::int32_t {
    kInvalidArgument = 5,  // invalid procedure call or argument
    kOverflow = 6,
    kOutOfMemory = 7,
    kSubscriptOutOfRange = 9,
    kTypeMismatch = 13,
    kDllLoadError = 48,  // a library that cannot be loaded
    kBadFileNameOrNumber = 52,
    kFileNotFound = 53,
    kFileAlreadyOpen = 55,
    kDeviceIoError = 57,
    kFileAlreadyExists = 58,
    kDiskFull = 61,
    kInputPastEndOfFile = 62,
    kTooManyFiles = 67,
    kDeviceUnavailable = 68,
    kPermissionDenied = 70,
    kDiskNotReady = 71,
    kPathFileAccessError = 75,
    kPathNotFound = 76,
    kObjectNotSet = 91,
    kCannotCreateObject = 429,
    kInvalidPicture = 481,
    kDllEntryNotFound = 453,  // a library without the entry asked for
};

// The standard description of a number, or empty text for a number outside the table.
std::string StandardDescription(std::int32_t number);

// A run-time error: a signed 32-bit number and a description text. It unwinds to the
// nearest procedure with an error handler; handlers catch exactly this type.
class RuntimeError {
public:
    // An error with its standard description.
    explicit RuntimeError(std::int32_t number);
    RuntimeError(std::int32_t number, std::string description);
    // Copied and moved out of line: copies inlined through std::optional made GCC 14 warn
    // of a number that may be uninitialized where it cannot be.
    RuntimeError(const RuntimeError&);
    RuntimeError(RuntimeError&&) noexcept;
    RuntimeError& operator=(const RuntimeError&);
    RuntimeError& operator=(RuntimeError&&) noexcept;
    ~RuntimeError();

    std::int32_t number() const { return number_; }
    const std::string& description() const { return description_; }

private:
    std::int32_t number_;
    std::string description_;
};

// The run-time error that the exception being handled stands for, for the handlers of the
// system: a RuntimeError as it is, a failed allocation (std::bad_alloc) as the
// out-of-memory error with its standard description. Call it only inside a catch block
// (`catch (...) { const RuntimeError e = ErrorInFlight(); ... }`): every other exception,
// ProgramEnd among them, goes on unwinding from the call.
RuntimeError ErrorInFlight();

// Raised to end the program at once. No error handler catches it: each platform's event
// loop turns it into an immediate exit with the windows closed.
struct ProgramEnd {};

[[noreturn]] inline void EndProgram() {
    throw ProgramEnd{};
}

}  // namespace pt
