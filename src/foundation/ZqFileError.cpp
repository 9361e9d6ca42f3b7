// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqFileError.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace
{

constexpr std::array<const char *, 6> caseNames{
    "notAFileUrl",
    "noSuchFile",
    "permissionDenied",
    "readFailed",
    "writeFailed",
    "createFailed",
};

} // namespace

ZqFileError::ZqFileError(Case errorCase, QString path, QString reason)
    : UserFacingError(u"file", caseNames, errorCase)
    , m_case(errorCase)
    , m_path(std::move(path))
    , m_reason(std::move(reason))
{
}

ZqFileError ZqFileError::fromErrno(Case fallback, const QString &path, int errorNumber)
{
    Case errorCase = fallback;
    if (errorNumber == ENOENT || errorNumber == ENOTDIR)
        errorCase = Case::noSuchFile;
    else if (errorNumber == EACCES || errorNumber == EPERM)
        errorCase = Case::permissionDenied;
    return ZqFileError(errorCase, path, QString::fromLocal8Bit(std::strerror(errorNumber)));
}

QString ZqFileError::description() const
{
    return m_path + QStringLiteral(": ") + m_reason;
}
