// Late-bound calls: a member of a component called by its name through IDispatch
// (GetIDsOfNames, then Invoke), with its failures turned into the system's run-time error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/Win32Headers.h"
#include "shared/RuntimeError.h"

namespace pt::win32 {

class Win32Api;
class Ole32;

// COM for the program's single user-interface thread, started at the first use (the
// file-system object, the picture loader) and left to the end of the process. Started once
// whatever the thread's COM mode already was.
void StartComOnce(Ole32& ole32);

// An argument of a late-bound call: text, a Boolean or a 32-bit number.
struct DispatchArg {
    static DispatchArg Text(std::string utf8) { return {VT_BSTR, std::move(utf8), 0}; }
    static DispatchArg Bool(bool value) { return {VT_BOOL, {}, value ? 1 : 0}; }
    static DispatchArg Long(std::int32_t value) { return {VT_I4, {}, value}; }

    VARTYPE type;
    std::string text;
    std::int32_t number;
};

// What a failed call reported: the result code, the component's own error number (0 when
// it gave none) and its own description (empty when it gave none).
struct DispatchFailure {
    std::int32_t result = 0;
    std::int32_t number = 0;
    std::string description;

    RuntimeError ToError() const;
};

// A VARIANT that clears itself.
class Variant {
public:
    explicit Variant(Win32Api& api);
    ~Variant();
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    VARIANT* get() { return &v_; }
    // The value converted to the type (VariantChangeType); raises the type-mismatch error
    // when it cannot be.
    std::int32_t AsLong();
    bool AsBool();

private:
    Win32Api& api_;
    VARIANT v_;
};

// One reference to a component's dispatch interface, released on destruction.
class Dispatch {
public:
    // Takes over the reference that `object` holds.
    Dispatch(Win32Api& api, IDispatch* object) : api_(api), object_(object) {}
    ~Dispatch();
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

    // Calls the member: `flags` are DISPATCH_METHOD, DISPATCH_PROPERTYGET or
    // DISPATCH_PROPERTYPUT (the last argument then being the value put); the arguments
    // stand in their natural order. False, with `failure` filled in, when the member is
    // unknown or the call failed.
    bool TryCall(const wchar_t* member, WORD flags, const std::vector<DispatchArg>& args,
                 Variant& result, DispatchFailure& failure);
    // As TryCall; a failure raises its run-time error.
    void Call(const wchar_t* member, WORD flags, const std::vector<DispatchArg>& args,
              Variant& result);
    // A member that returns an object; raises the object-not-set error when it gives none.
    std::unique_ptr<Dispatch> CallObject(const wchar_t* member,
                                         const std::vector<DispatchArg>& args);

private:
    Win32Api& api_;
    IDispatch* object_;
};

}  // namespace pt::win32
