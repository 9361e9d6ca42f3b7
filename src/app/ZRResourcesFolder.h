// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// The folder of what the application loads at run time: "share/dorvane-kestrum" beside the installed
// executable's "bin", else the source tree's "resources" that the build was made from.
QString zrResourcesFolder();
