// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

class ZRDorvaneWindow;

// Shoots the document list's context menu on a mixed selection, and the source tree's context menu and
// popover on the first contact's row, from the real library window. For the screenshot program only.
bool zrShootDocumentActions(ZRDorvaneWindow &window, const QString &output);
