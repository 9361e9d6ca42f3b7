// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

// The small services that crash reports and support requests take from the application's own
// framework: the log files, a short identifier, date and text helpers. Stateless; any thread.
class NimKit
{
public:
    NimKit() = delete;

    // The log file being written, and the one written before it (which may not exist).
    static QString pathOfCurrentLogFile();
    static QString pathOfPreviousLogFile();
    // A new short unique identifier: 13 characters of the uid alphabet.
    static QString uidShort();
    // The date's ISO 8601 text with its offset from UTC.
    static QString ISO8601String(const QDateTime &date);
    // The characters from index from up to (not including) to; a shorter text whole, or its tail.
    static QString sliceFrom(const QString &text, qsizetype from, qsizetype to);
    // A URL query text ("a=1&b=two%20words") as its items, decoded; a later item of a name wins.
    static QMap<QString, QString> parseQuery(const QString &query);
};
