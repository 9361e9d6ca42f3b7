#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Base of every error enumeration of the application: what the alert shows (title and message) and a
// stable case name for logs and tests. Thrown by value, caught by const reference.
class UserFacingError : public std::exception
{
public:
    UserFacingError(QString title, QString message);

    const QString &title() const { return m_title; }

    const QString &message() const { return m_message; }

    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_title;
    QString m_message;
    QByteArray m_what;
};
