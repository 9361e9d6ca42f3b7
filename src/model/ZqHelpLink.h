// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

// The address of the help site that help links start with.
inline constexpr const char *zqHelpSiteAddress = "https://dorvane-kestrum.org";

// The help page's topic: the site address, "/help?ref=app#" and the anchor ("errchecksum"). Log lines that
// the user log shows carry it as user info, so that the user can read what went wrong.
QUrl zqHelpLink(const QString &anchor);
