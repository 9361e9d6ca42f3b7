// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

// Gives the document list what lies above it: the file manager that shows source files, and the
// clipboard form of copied documents. Main thread, at start-up.
void zrInstallListServices();
