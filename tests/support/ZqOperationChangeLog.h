// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqOperation.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <string>

// Records every will/did change an operation reports, from any thread; for the operation tests.
struct ZqOperationChangeLog {
    void attach(ZqOperation &operation)
    {
        operation.addObserver([this](const QString &keyPath, ZqOperation::Change change) {
            std::lock_guard guard(lock);
            entries.push_back(
                (change == ZqOperation::Change::will ? QStringLiteral("will ") : QStringLiteral("did "))
                + keyPath);
        });
    }

    // Joined, so that a failure prints readable text.
    std::string taken()
    {
        std::lock_guard guard(lock);
        return entries.join(QStringLiteral(", ")).toStdString();
    }

    std::mutex lock;
    QStringList entries;
};
