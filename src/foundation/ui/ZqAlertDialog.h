// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqAlerts.h"

// Shows the alert as a modal message box over the active window and answers the button chosen.
int zqRunAlertDialog(const ZqAlert &alert);

// Opens the alert as a message box modal to the active window and returns at once; the box deletes itself
// when it is closed, and goes with its window.
void zqOpenAlertDialog(const ZqAlert &alert);

// Makes the message box the presenter and the opener of every alert; the application does so at start-up.
void zqInstallAlertDialog();
