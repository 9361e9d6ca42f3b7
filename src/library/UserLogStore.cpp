// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/UserLogStore.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"

#include <QRegularExpression>

#include <algorithm>

namespace
{

// Keeps the log entries in arrival order together with a flag telling whether a warning or error
// is among them. The level methods go through add(), which filters and stamps the line, and then
// append(), which may first downgrade older warnings, stores the entry, updates the flag and
// announces the change. The key below links zqUserLogSettlesUserInfo(), which writes the subject
// into the user info, to append(), which reads it back.
QString settlesKey()
{
    return QStringLiteral("settles");
}

} // namespace

QString userLogFilterTitle(UserLogFilter filter)
{
    switch (filter) {
    case UserLogFilter::all:
        return zqLocalized(QStringLiteral("s.log.filter.all"));
    case UserLogFilter::warnAndError:
        return zqLocalized(QStringLiteral("s.log.filter.warnError"));
    case UserLogFilter::errorOnly:
        return zqLocalized(QStringLiteral("s.log.filter.error"));
    }
    // Reached only with a value outside the enumeration. Leaving out a default case lets compilers
    // warn when a new filter is not handled above.
    return QString();
}

std::optional<UserLogLevel> userLogFilterMinimumLevel(UserLogFilter filter)
{
    switch (filter) {
    case UserLogFilter::all:
        return std::nullopt;
    case UserLogFilter::warnAndError:
        return UserLogLevel::warn;
    case UserLogFilter::errorOnly:
        return UserLogLevel::error;
    }
    return std::nullopt;
}

UserLogStore::UserLogStore(QObject *parent)
    : QObject(parent)
{
}

// Counts anew on each call from the current levels, so a warning that settle() turned into
// information is no longer counted.
int UserLogStore::warningOrErrorCount() const
{
    return static_cast<int>(
        std::count_if(m_entries.cbegin(), m_entries.cend(), [](const UserLogEntry &entry) {
            return entry.level != UserLogLevel::info;
        }));
}

void UserLogStore::info(const QString &message, const QVariant &userInfo)
{
    add(UserLogLevel::info, message, userInfo);
}

void UserLogStore::warn(const QString &message, const QVariant &userInfo)
{
    add(UserLogLevel::warn, message, userInfo);
}

void UserLogStore::error(const QString &message, const QVariant &userInfo)
{
    add(UserLogLevel::error, message, userInfo);
}

void UserLogStore::add(UserLogLevel level, const QString &message, const QVariant &userInfo)
{
    if (message.isEmpty())
        return;
    // Only the newest entry is compared: the messages A, A, B, A leave A, B, A.
    if (!m_entries.isEmpty() && m_entries.last().message == message)
        return;
    append(UserLogEntry{QUuid::createUuid(), QDateTime::currentDateTime(), level, message, userInfo});
}

QVariant zqUserLogSettlesUserInfo(const QString &subject)
{
    return QVariantMap{{settlesKey(), subject}};
}

// Rewrites matching warnings in place and recomputes the flag over the entire list; errors are
// never downgraded. With a warning "client.1 late" and an unrelated error, settling "client.1"
// leaves the flag true because of the error. It emits nothing, as append() announces the change
// afterwards.
void UserLogStore::settle(const QString &subject)
{
    // The subject as a whole name: "client.1" does not settle "client.12".
    const QRegularExpression named(QRegularExpression::escape(subject) + QStringLiteral("(?![0-9A-Za-z])"));
    bool remaining = false;
    for (UserLogEntry &entry : m_entries) {
        if (entry.level == UserLogLevel::warn && named.match(entry.message).hasMatch())
            entry.level = UserLogLevel::info;
        remaining = remaining || entry.level != UserLogLevel::info;
    }
    m_hasWarningsOrErrors = remaining;
}

void UserLogStore::append(const UserLogEntry &entry)
{
    // User info of another type is stored with the entry but settles nothing.
    if (entry.userInfo.typeId() == QMetaType::QVariantMap) {
        const QString subject = entry.userInfo.toMap().value(settlesKey()).toString();
        // A map without the key gives an empty string here. The check is essential: with an empty
        // subject only the lookahead would remain of the pattern, which matches at the end of any
        // message and would settle every warning.
        if (!subject.isEmpty())
            settle(subject);
    }
    // Added after the settling, so an entry that is itself a warning naming its subject keeps its
    // level.
    m_entries.append(entry);
    // Set before the signal: its receivers (the log tab's badge) read the flag.
    if (entry.level != UserLogLevel::info)
        m_hasWarningsOrErrors = true;
    Q_EMIT entriesChanged();
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateBadge);
}

void UserLogStore::clear()
{
    m_entries.clear();
    // Reset before the signal, as in append(), so that receivers see the empty list and the flag
    // agree.
    m_hasWarningsOrErrors = false;
    Q_EMIT entriesChanged();
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateBadge);
}

QList<UserLogEntry> UserLogStore::filteredEntries(std::optional<UserLogLevel> minimum) const
{
    if (!minimum)
        return m_entries;
    QList<UserLogEntry> kept;
    for (const UserLogEntry &entry : m_entries) {
        // Relies on the enumerators' numbers rising with severity: a minimum of warn (1) keeps 1
        // and 2 and drops info (0).
        if (static_cast<int>(entry.level) >= static_cast<int>(*minimum))
            kept.append(entry);
    }
    return kept;
}
