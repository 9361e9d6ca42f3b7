// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <QString>

// Why one part of an export was not written. The writers throw it; the export run collects it into its
// report, so that the user sees every failure of a run in one summary.
class ZRExportError : public UserFacingError
{
public:
    enum class Case {
        csvWrite,
        xlsWrite,
        jsonWrite,
        pdfWrite,
        datevWrite,
        zipWrite,
        copyFailed,
        destinationRefused,
        folderCreation,
        targetFolderMissing,
        cancelled,
        documentUnreadable,
        unexpectedFailure,
    };

    // detail: the path or the system's reason, for the log line only.
    ZRExportError(Case errorCase, const QString &detail);

    Case errorCase() const { return m_case; }

    const QString &detail() const { return m_detail; }

    QString description() const override;

private:
    Case m_case;
    QString m_detail;
};
