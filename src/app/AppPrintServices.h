// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

// Gives the document list the report, printing and sharing of the documents it acts on. Main thread, at
// start-up, before the first list is made.
void zrInstallPrintServices();
