// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/AppSettingsPanes.h"

using namespace Qt::StringLiterals;

// Returns a fixed list whose first entry is the pane a new window opens on.
QList<AppSettingsPane> appSettingsPanes()
{
    return {{u"general"_s, u"g.general"_s, u"preferences-system"_s}, {u"ocr"_s, u"g.ocr"_s, u"scanner"_s}};
}
