// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <exception>

// Tells the user why a print, report or share could not be made: the error's own title and message, or the
// printing title with its description, in an alert over the active window that returns at once. Logged
// as well. Main thread.
void zrShowPrintFailure(const std::exception &error);
