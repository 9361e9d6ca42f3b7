// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/SqlIdentifier.h"

// Doubles each embedded quote before adding the outer pair: a"b becomes "a""b".
QString quotedIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
