// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportReport.h"

#include "foundation/ZqLocalizedString.h"

using namespace Qt::StringLiterals;

QString ZRExportReport::summary() const
{
    QStringList lines;
    // A failed copy shows its detail because that holds the file names, joined by run() into one
    // failure such as "a.pdf, b.pdf". Other details stay out of the user's text.
    for (const Failure &failure : failures)
        lines.append(failure.errorCase == ZRExportError::Case::copyFailed
                         ? failure.message + u' ' + failure.detail
                         : failure.message);
    return lines.join(u'\n');
}

QStringList ZRExportReport::notices() const
{
    // Gaps are not failures: succeeded() can be true while this list has lines.
    QStringList lines;
    if (unconvertedAmounts > 0)
        lines.append(zqLocalizedFormat(u"export.summary.unconverted"_s, {qint64(unconvertedAmounts)}));
    if (datevLeftOut > 0)
        lines.append(zqLocalizedFormat(u"export.summary.datevLeftOut"_s, {qint64(datevLeftOut)}));
    return lines;
}
