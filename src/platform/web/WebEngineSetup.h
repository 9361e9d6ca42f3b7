// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

// Prepares the web engine of this process: shares the rendering contexts it needs, registers the scheme that
// serves printed pages from memory and, only when the process runs as root (where Chromium's sandbox cannot
// start), turns the sandbox off. Must run before the first web engine object is made, best before the
// application object; later calls do nothing.
void zqPrepareWebEngine();
