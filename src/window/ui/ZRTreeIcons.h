// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

// The icon of a source-tree node's image name: the desktop theme's icon of the freedesktop name that
// fits, else the application's own drawing. Both are scalable, so the icon stays sharp at every size
// and device pixel ratio. An unknown name gets the plain document icon.
QIcon zrTreeIcon(const QString &imageName);
