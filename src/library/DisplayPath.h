// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

// The form of a path in log lines that the user reads: a path in the home folder starts with "˜" (U+02DC
// SMALL TILDE) in place of the home folder, a path in the cloud documents folder with "iCloud Drive".
QString displayPath(const QUrl &url);
