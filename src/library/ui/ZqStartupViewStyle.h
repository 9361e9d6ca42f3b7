// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ui/ZqStartupSymbol.h"

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

// The text styles of the views a library window shows while it opens.
enum class ZqStartupTextStyle {
    title,    // large, primary colour
    subtitle, // the status line: larger than body, secondary colour
    body,     // secondary colour, 300 points wide
    caption,  // small, secondary colour
};

// A centred, word-wrapped label in the style; plain text.
QLabel *zqMakeStartupLabel(const QString &text, ZqStartupTextStyle style, QWidget *parent);

// The layout of a page with the symbol, the title and the message of the keys on top; the caller adds
// the rest and a closing stretch.
QVBoxLayout *zqMakeStartupPageLayout(QWidget *page,
                                     ZqStartupSymbol::Shape symbol,
                                     const char *titleKey,
                                     const char *messageKey);
