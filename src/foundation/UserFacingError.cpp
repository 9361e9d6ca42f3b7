// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/UserFacingError.h"

#include "foundation/ZqLocalizedString.h"

#include <utility>

using namespace Qt::StringLiterals;

// Builds errors from ready texts or from string-table keys, and turns any caught exception into
// one log line. what() serves UTF-8 bytes joined once at construction; they are made from m_title
// and m_message because the parameters are already moved from, so m_what must stay declared after
// both.
UserFacingError::UserFacingError(QString caseName, QString title, QString message)
    : m_caseName(std::move(caseName))
    , m_title(std::move(title))
    , m_message(std::move(message))
    , m_what((m_title + u": "_s + m_message).toUtf8())
{
}

UserFacingError::UserFacingError(QStringView domain, const QString &caseName)
    : UserFacingError(caseName,
                      zqLocalized(u"error."_s + domain + u".title"_s),
                      zqLocalized(u"error."_s + domain + u'.' + caseName))
{
}

QString UserFacingError::description() const
{
    return m_message;
}

QString zqDescribe(const std::exception &error)
{
    // Tried first because what() of such an error would put the title in front of the message.
    if (const auto *userFacing = dynamic_cast<const UserFacingError *>(&error))
        return userFacing->description();
    return QString::fromUtf8(error.what());
}

QString zqDescribe(const std::exception_ptr &failure)
{
    try {
        // Needs a non-null failure: rethrowing a null exception_ptr is undefined behaviour.
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return zqDescribe(error);
    } catch (...) {
        return u"unknown error"_s;
    }
}
