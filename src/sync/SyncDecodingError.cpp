#include "sync/SyncDecodingError.h"

namespace
{

QString titleFor(SyncDecodingError::Case errorCase)
{
    switch (errorCase) {
    case SyncDecodingError::Case::keyNotFound:
    case SyncDecodingError::Case::valueNotFound:
        return QStringLiteral("The data couldn’t be read because it is missing.");
    case SyncDecodingError::Case::typeMismatch:
    case SyncDecodingError::Case::dataCorrupted:
        break;
    }
    return QStringLiteral("The data couldn’t be read because it isn’t in the correct format.");
}

} // namespace

SyncDecodingError::SyncDecodingError(Case errorCase,
                                     const QString &codingPath,
                                     const QString &debugDescription)
    : UserFacingError(titleFor(errorCase), debugDescription)
    , m_case(errorCase)
    , m_codingPath(codingPath)
{
}
