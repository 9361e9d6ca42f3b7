// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// A private (0700) folder below the application's temporary folder for the files of one print or report:
// the joined documents, the report before its attachments. Removed with everything in it when the guard
// ends, so a print that was printed, cancelled or failed leaves nothing behind. Main thread.
class ZRPrintTempFolder
{
public:
    // Throws ZRPrintError (noTempFolder) when no private folder can be made.
    ZRPrintTempFolder();
    ~ZRPrintTempFolder();
    ZRPrintTempFolder(const ZRPrintTempFolder &) = delete;
    ZRPrintTempFolder &operator=(const ZRPrintTempFolder &) = delete;

    const QString &path() const { return m_path; }

    // A path in the folder named by a fresh UUID with the extension "pdf"; nothing is created.
    QString newPdfPath() const;

private:
    QString m_path;
};
