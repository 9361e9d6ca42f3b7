// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

// Lets the banking hand-off find no banking application, without asking the desktop: what the desktop
// answers depends on the machine, and the child process that asks it (xdg-mime, through QProcess)
// corrupts ThreadSanitizer's state in the tsan build. It is so for the whole run of the detail tests;
// a test that replaces the query puts this one back.
void zqFindNoBankingApplications();
