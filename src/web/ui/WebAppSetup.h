// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

// Prepares the web engine for the web app's views: the engine's own set-up, the web app's content scheme
// (secure, so its pages are secure contexts, yet not local: it reaches no files), the REST scheme its pages
// read the answers' bodies from, and no remote-debugging
// port, whatever the environment asks. Must run before the first web engine object is made, best before
// the application object; later calls do nothing.
void zqPrepareWebApp();
