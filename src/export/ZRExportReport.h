// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ZRExportError.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// What an export run wrote and what failed, handed to the user in one summary at its end. A plain value.
struct ZRExportReport {
    struct Failure {
        ZRExportError::Case errorCase;
        QString message;
        QString detail;
    };

    // The files and folders to reveal: each writer's target once it has been written, or the archive.
    QStringList writtenItems;
    QList<Failure> failures;
    bool cancelled = false;

    void addFailure(const ZRExportError &error)
    {
        failures.append({error.errorCase(), error.message(), error.detail()});
    }

    bool succeeded() const { return failures.isEmpty() && !cancelled; }

    // One line per failure, the names of files that could not be copied listed in theirs.
    QString summary() const;
};

Q_DECLARE_METATYPE(ZRExportReport)
