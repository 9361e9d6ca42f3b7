// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ReferenceCounterText.h"

QString zqReferenceCounterText(qint64 counter)
{
    return QString::number(counter);
}

qint64 zqReferenceCounterFromText(const QString &text)
{
    const qsizetype digitsFrom = text.startsWith(u'+') || text.startsWith(u'-') ? 1 : 0;
    if (text.size() == digitsFrom)
        return 0;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        // isDigit() would also take digits of other scripts, which the field does not show back.
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return 0;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}
