// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <optional>

enum class UserLogLevel { info = 0, warn = 1, error = 2 };

struct UserLogEntry {
    QUuid id;
    QDateTime date; // when the entry was made on the main thread, not when the line was logged
    UserLogLevel level = UserLogLevel::info;
    QString message; // never empty
    QVariant userInfo;
};

enum class UserLogFilter { all, warnAndError, errorOnly };

// The user info of a user-log line that settles the earlier warnings naming `subject` (a sync file's
// "client.index"): once it is in the log they are kept as information and no longer count for the warning
// mark.
QVariant zqUserLogSettlesUserInfo(const QString &subject);

// The localised title of the filter's menu entry.
QString userLogFilterTitle(UserLogFilter filter);
// The minimum level the filter passes to filteredEntries(); none for all.
std::optional<UserLogLevel> userLogFilterMinimumLevel(UserLogFilter filter);

// The in-app log of one library document: the user-level and error lines of the whole application while
// the library is open, kept in memory only. Owned by the library; main thread only. Every change posts
// zq_shouldUpdateBadge (no object) so that the source tree refreshes its warning sign.
class UserLogStore : public QObject
{
    Q_OBJECT

public:
    explicit UserLogStore(QObject *parent = nullptr);

    const QList<UserLogEntry> &entries() const { return m_entries; }

    bool hasWarningsOrErrors() const { return m_hasWarningsOrErrors; }

    int warningOrErrorCount() const;

    // An empty message, or one equal to the newest entry's (whatever the levels), adds nothing.
    void info(const QString &message, const QVariant &userInfo = {});
    void warn(const QString &message, const QVariant &userInfo = {});
    void error(const QString &message, const QVariant &userInfo = {});

    // An entry whose user info settles a subject (zqUserLogSettlesUserInfo) first settles the warnings
    // that name it.
    void append(const UserLogEntry &entry);
    void clear();

    // Every entry with no minimum, else those at least as severe, oldest first.
    QList<UserLogEntry> filteredEntries(std::optional<UserLogLevel> minimum) const;

Q_SIGNALS:
    void entriesChanged();

private:
    void add(UserLogLevel level, const QString &message, const QVariant &userInfo);
    void settle(const QString &subject);

    QList<UserLogEntry> m_entries;
    bool m_hasWarningsOrErrors = false;
};
