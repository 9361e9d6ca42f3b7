#include "foundation/ZqThrowException.h"

ZqThrowException::ZqThrowException(const QString &message)
    : UserFacingError(QStringLiteral("Error"), message)
{
}
