// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <exception>

class QWidget;

// Tells the user why a print, report or share could not be made: the error's own title and message, or the
// printing title with its description. Logged as well. Main thread.
void zrShowPrintFailure(QWidget *parent, const std::exception &error);
