// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

// The resources folder that holds the shipped model ("model/model.json"), as the stack is given it.
inline QString shippedBundle()
{
    return QFileInfo(QStringLiteral(DK_MODEL_FILE)).absoluteDir().absoluteFilePath(QStringLiteral(".."));
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes every later insert into the database fail, so that a save reports failure.
inline void refuseInserts(const QString &databasePath)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath.toUtf8().constData(), &db), SQLITE_OK);
    const int code = sqlite3_exec(
        db,
        "CREATE TRIGGER refuse BEFORE INSERT ON records BEGIN SELECT RAISE(ABORT, 'refused'); END;",
        nullptr,
        nullptr,
        nullptr);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK);
}
