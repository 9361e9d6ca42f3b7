#include "foundation/UserFacingError.h"

#include <utility>

UserFacingError::UserFacingError(QString title, QString message)
    : m_title(std::move(title))
    , m_message(std::move(message))
    , m_what((m_title + QStringLiteral(": ") + m_message).toUtf8())
{
}
