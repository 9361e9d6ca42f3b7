// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

// Whether a modifier key is held in the input event the application is handling. Outside the handling
// of an input event (a timer, a queued call) every query answers false. Command is the Ctrl key and
// Option the Alt key here. Main thread only; the QApplication must exist.
bool zqIsShiftKeyDown();
bool zqIsOptionKeyDown();
bool zqIsCommandKeyDown();
