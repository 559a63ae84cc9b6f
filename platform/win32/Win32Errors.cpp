#include "platform/win32/Win32Errors.h"

#include "platform/win32/Win32Headers.h"

namespace pt::win32 {

namespace {

constexpr const char* kAutomationError = "オートメーション エラーです。";

std::int32_t NumberFromWin32(std::uint32_t code, std::int32_t missing) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
            return missing;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
        case ERROR_FILENAME_EXCED_RANGE:
            return kPathNotFound;
        case ERROR_INVALID_NAME:
            return kBadFileNameOrNumber;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
        case ERROR_CURRENT_DIRECTORY:
            return kPermissionDenied;
        case ERROR_NOT_READY:
            return kDiskNotReady;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return kDiskFull;
        case ERROR_CRC:
        case ERROR_SEEK:
        case ERROR_SECTOR_NOT_FOUND:
        case ERROR_WRITE_FAULT:
        case ERROR_READ_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_IO_DEVICE:
            return kDeviceIoError;
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_UNIT:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_NETNAME_DELETED:
            return kDeviceUnavailable;
        case ERROR_TOO_MANY_OPEN_FILES:
            return kTooManyFiles;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return kFileAlreadyExists;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return kOutOfMemory;
        default:
            return kPathFileAccessError;
    }
}

}  // namespace

RuntimeError ErrorFromWin32(std::uint32_t code, std::int32_t missing) {
    return RuntimeError(NumberFromWin32(code, missing));
}

RuntimeError ErrorFromHResult(std::int32_t hr, const std::string& description) {
    const HRESULT result = static_cast<HRESULT>(hr);
    std::int32_t number;
    if (HRESULT_FACILITY(result) == FACILITY_CONTROL && HRESULT_CODE(result) != 0) {
        number = HRESULT_CODE(result);
    } else if (HRESULT_FACILITY(result) == FACILITY_WIN32) {
        number = NumberFromWin32(static_cast<std::uint32_t>(HRESULT_CODE(result)), kFileNotFound);
    } else {
        switch (result) {
            case STG_E_FILENOTFOUND:
                number = kFileNotFound;
                break;
            case STG_E_PATHNOTFOUND:
                number = kPathNotFound;
                break;
            case STG_E_ACCESSDENIED:
                number = kPermissionDenied;
                break;
            case E_OUTOFMEMORY:
                number = kOutOfMemory;
                break;
            default:
                number = hr;
                break;
        }
    }
    if (!description.empty()) return RuntimeError(number, description);
    std::string standard = StandardDescription(number);
    return RuntimeError(number, standard.empty() ? kAutomationError : std::move(standard));
}

}  // namespace pt::win32
