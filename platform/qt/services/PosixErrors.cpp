#include "platform/qt/services/PosixErrors.h"

#include <cerrno>

namespace pt::qt {

RuntimeError ErrorFromErrno(int err, std::int32_t missing) {
    switch (err) {
        case ENOENT:
            return RuntimeError(missing);
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG:
            return RuntimeError(kPathNotFound);
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
        case EBUSY:
            return RuntimeError(kPermissionDenied);
        case ENOSPC:
        case EDQUOT:
            return RuntimeError(kDiskFull);
        case EIO:
            return RuntimeError(kDeviceIoError);
        case ENODEV:
        case ENXIO:
        case ESTALE:
        case EHOSTDOWN:
            return RuntimeError(kDeviceUnavailable);
        case EMFILE:
        case ENFILE:
            return RuntimeError(kTooManyFiles);
        case EEXIST:
            return RuntimeError(kFileAlreadyExists);
        case ENOMEM:
            return RuntimeError(kOutOfMemory);
        default:
            return RuntimeError(kPathFileAccessError);
    }
}

}  // namespace pt::qt
