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
    // Documents whose amount the table's columns in the library's currency leave empty.
    qsizetype unconvertedAmounts = 0;
    // Documents the DATEV package left out for want of booking data.
    qsizetype datevLeftOut = 0;

    void addFailure(const ZRExportError &error)
    {
        failures.append({error.errorCase(), error.message(), error.detail()});
    }

    bool succeeded() const { return failures.isEmpty() && !cancelled; }

    // One line per failure, the names of files that could not be copied listed in theirs.
    QString summary() const;
    // The lines that say what was written with gaps: amounts left empty, documents left out. Empty when
    // nothing is missing.
    QStringList notices() const;
};

Q_DECLARE_METATYPE(ZRExportReport)
