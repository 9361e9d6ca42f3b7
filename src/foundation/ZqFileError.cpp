#include "foundation/ZqFileError.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <utility>

namespace
{

QString messageFor(ZqFileError::Case errorCase)
{
    switch (errorCase) {
    case ZqFileError::Case::notAFileUrl:
        return QCoreApplication::translate("ZqFileError", "The location is not a local file.");
    case ZqFileError::Case::noSuchFile:
        return QCoreApplication::translate("ZqFileError", "The file does not exist.");
    case ZqFileError::Case::permissionDenied:
        return QCoreApplication::translate("ZqFileError", "You do not have permission to use the file.");
    case ZqFileError::Case::readFailed:
        return QCoreApplication::translate("ZqFileError", "The file could not be read.");
    case ZqFileError::Case::writeFailed:
        return QCoreApplication::translate("ZqFileError", "The file could not be written.");
    case ZqFileError::Case::createFailed:
        return QCoreApplication::translate("ZqFileError", "The folder could not be created.");
    }
    return {};
}

} // namespace

ZqFileError::ZqFileError(Case errorCase, QString path, QString reason)
    : UserFacingError(QCoreApplication::translate("ZqFileError", "File Error"), messageFor(errorCase))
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
