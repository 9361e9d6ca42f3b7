// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// Texts that carry a document's content (its PDF text, a script's result) or a name the user gave (a
// contact, a category, a library folder) shown by widgets that would read markup or mnemonics in them. Each
// form shows the text exactly as it is.

// For QWidget::setToolTip(): Qt shows a tool tip as rich text when it looks like markup.
QString zrPlainToolTip(const QString &text);

// For a menu item's or button's title: "&" would mark a shortcut letter.
QString zrPlainActionTitle(const QString &text);
