// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqAlerts.h"

// Shows the alert as a modal message box over the active window and answers the button chosen.
int zqRunAlertDialog(const ZqAlert &alert);

// Makes the modal message box the presenter of every alert; the application does so at start-up.
void zqInstallAlertDialog();
