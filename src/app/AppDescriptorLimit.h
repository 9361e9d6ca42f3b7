// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

// Raises this process's soft limit of open descriptors to its hard limit, as servers do at start-up: the
// common soft limit of 1,024 is small for a library that holds its database, journals, watched folders
// and the local web server's connections at once, and running out fails writes and then the event loop.
// Logs what it did; a limit it cannot raise is logged and left. Called once, first thing in main().
void zrRaiseDescriptorLimit();
