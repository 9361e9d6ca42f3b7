// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRMenu.h"

#include "foundation/ui/ZRLocalize.h"

void ZRMenu::localizeTexts()
{
    // The cast names the menu overload, which also covers submenus.
    zqLocalize(static_cast<QMenu *>(this));
}
