// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// Tells the help links where the help is: the addresses in the user defaults, read on each use, and the
// help installed in the resources folder ("help/index.html"). Called once at start-up, before any window.
void zrInstallHelpSources(const QString &resourcesFolder);
