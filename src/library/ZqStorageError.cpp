#include "library/ZqStorageError.h"

#include <QCoreApplication>

namespace
{

QString messageFor(ZqStorageError::Case errorCase)
{
    switch (errorCase) {
    case ZqStorageError::Case::storageNotAvailable:
        return QCoreApplication::translate("ZqStorageError", "The library's storage is not available.");
    case ZqStorageError::Case::fileExists:
        return QCoreApplication::translate("ZqStorageError", "The file already exists.");
    case ZqStorageError::Case::noData:
        return QCoreApplication::translate("ZqStorageError", "The file holds no data.");
    case ZqStorageError::Case::writeFailed:
        return QCoreApplication::translate("ZqStorageError", "The file could not be written.");
    case ZqStorageError::Case::pathEmpty:
        return QCoreApplication::translate("ZqStorageError", "No file was named.");
    case ZqStorageError::Case::missingLibrary:
        return QCoreApplication::translate("ZqStorageError",
                                           "The library folder is no longer there. It may have been moved or "
                                           "deleted; nothing more is written to it.");
    case ZqStorageError::Case::onMainThread:
        return QCoreApplication::translate("ZqStorageError",
                                           "This operation must not run on the main thread.");
    }
    return {};
}

} // namespace

ZqStorageError::ZqStorageError(Case errorCase)
    : UserFacingError(QCoreApplication::translate("ZqStorageError", "Library Storage Error"),
                      messageFor(errorCase))
    , m_case(errorCase)
{
}

QString ZqStorageError::description() const
{
    switch (m_case) {
    case Case::storageNotAvailable:
        return QStringLiteral("storageNotAvailable");
    case Case::fileExists:
        return QStringLiteral("fileExists");
    case Case::noData:
        return QStringLiteral("noData");
    case Case::writeFailed:
        return QStringLiteral("writeFailed");
    case Case::pathEmpty:
        return QStringLiteral("pathEmpty");
    case Case::missingLibrary:
        return QStringLiteral("missingLibrary");
    case Case::onMainThread:
        return QStringLiteral("onMainThread");
    }
    return {};
}
