// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <exception>

// The case name from a table of names listed in the enumeration's order.
template <typename Case, std::size_t count>
QString zqCaseName(const std::array<const char *, count> &names, Case errorCase)
{
    return QString::fromLatin1(names[static_cast<std::size_t>(errorCase)]);
}

// Base of every error enumeration of the application: what the alert shows (title and message) and a
// stable case name for logs and tests. Thrown by value, caught by const reference.
class UserFacingError : public std::exception
{
public:
    UserFacingError(QString caseName, QString title, QString message);

    const QString &title() const { return m_title; }

    const QString &message() const { return m_message; }

    // The case as it is spelt in the code ("missingLibrary"); never translated, so logs and tests can
    // rely on it.
    virtual QString caseName() const { return m_caseName; }

    // One line for logs: the message, or what a subclass knows better (the path, the value at fault).
    virtual QString description() const;

    const char *what() const noexcept override { return m_what.constData(); }

protected:
    // For an error whose texts are keyed by its domain: the title "error.<domain>.title" and the message
    // "error.<domain>.<case name>" of the string table.
    template <typename Case, std::size_t count>
    UserFacingError(QStringView domain, const std::array<const char *, count> &caseNames, Case errorCase)
        : UserFacingError(domain, zqCaseName(caseNames, errorCase))
    {
    }

private:
    UserFacingError(QStringView domain, const QString &caseName);

    QString m_caseName;
    QString m_title;
    QString m_message;
    QByteArray m_what;
};

// The log line of any error: a user-facing error's description, otherwise the exception's own text.
QString zqDescribe(const std::exception &error);
// The same for a caught exception of any kind; a non-standard one is "unknown error".
QString zqDescribe(const std::exception_ptr &failure);
