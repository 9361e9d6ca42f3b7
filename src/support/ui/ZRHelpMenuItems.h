// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <functional>

class QMenu;
class QUrl;
class ZqUserDefaults;

// Adds to the Help menu the web pages (each shown only while its address is set, checked whenever the
// menu opens) and, when given, the support form, then the about window. Each item's object name is its
// action ("doShowHelp:", "doShowAboutWindow:"). Main thread.
void zrAddSupportHelpItems(QMenu *help,
                           const ZqUserDefaults &defaults,
                           std::function<void()> showSupportForm);

// Opens the page with the desktop's browser; where no program takes it (no browser, no desktop), an alert
// says so and gives the file's path or the address to open by hand. Nothing for an empty link.
void zrOpenPageOrSayWhere(const QUrl &page);
