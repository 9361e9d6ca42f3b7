// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/NimKit.h"

#include "foundation/NimLog.h"
#include "foundation/ZqUid.h"

#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

// Static helpers that ask the logger, the uid generator and Qt for their results and keep nothing
// between calls.
QString NimKit::pathOfCurrentLogFile()
{
    return NimLog::sharedObject().currentFilePath();
}

QString NimKit::pathOfPreviousLogFile()
{
    // The log rotates "NAME.log" to "NAME.1.log".
    QString path = pathOfCurrentLogFile();
    // A name without the ending keeps its whole text: "run" becomes "run.1.log".
    if (path.endsWith(u".log"_s))
        path.chop(4);
    return path + u".1.log"_s;
}

QString NimKit::uidShort()
{
    return zqNewUID().left(13);
}

QString NimKit::ISO8601String(const QDateTime &date)
{
    return date.toOffsetFromUtc(date.offsetFromUtc()).toString(Qt::ISODate);
}

QString NimKit::sliceFrom(const QString &text, qsizetype from, qsizetype to)
{
    // Both ends are clamped: from 3 to 10 in a five-character text gives the characters from 3 to
    // 5, and an end before the start gives an empty text.
    const qsizetype start = std::clamp<qsizetype>(from, 0, text.size());
    const qsizetype end = std::clamp<qsizetype>(to, start, text.size());
    return text.mid(start, end - start);
}

QMap<QString, QString> NimKit::parseQuery(const QString &query)
{
    QMap<QString, QString> items;
    const QUrlQuery parsed(query);
    for (const auto &[name, value] : parsed.queryItems(QUrl::FullyDecoded))
        items.insert(name, value);
    return items;
}
