// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ZqHelpLink.h"

// Builds a help link with the topic as its fragment.
QUrl zqHelpLink(const QString &anchor)
{
    return QUrl(QString::fromLatin1(zqHelpSiteAddress) + QStringLiteral("/help?ref=app#") + anchor);
}
