// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class ZqUserDefaults;

// Tells the user that a newer version exists, when the user asked for it ("Tell me when a new version is
// available", off by default): at most once a day, a plain GET of the configured address that carries no
// identifier (no query, no user or machine id, no version, no cookies). The answer's first line is the
// newest version, its second line, when there is one, the newest test version, which counts only while
// "Include test versions" is on. Nothing is downloaded or run, since the distribution installs updates.
// Main thread.
class ZRUpdateNotice : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *addressKey = "UpdateNoticeAddress";
    static constexpr const char *lastCheckKey = "UpdateNoticeLastCheck";

    struct Services {
        ZqUserDefaults *defaults = nullptr;
        QNetworkAccessManager *network = nullptr;
        QString currentVersion;
        std::function<QDateTime()> now; // the current time when none
        std::function<void(const QString &newerVersion)> notify;
    };

    explicit ZRUpdateNotice(Services services, QObject *parent = nullptr);

    // Starts a check when one is due; false when none was started.
    bool checkIfDue();

    // Compares dotted versions by their numbers ("3.10" is newer than "3.9").
    static bool isNewer(const QString &offered, const QString &current);

Q_SIGNALS:
    void checkFinished();

private:
    Services m_services;
};
