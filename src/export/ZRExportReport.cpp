// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportReport.h"

using namespace Qt::StringLiterals;

QString ZRExportReport::summary() const
{
    QStringList lines;
    for (const Failure &failure : failures)
        lines.append(failure.errorCase == ZRExportError::Case::copyFailed
                         ? failure.message + u' ' + failure.detail
                         : failure.message);
    return lines.join(u'\n');
}
