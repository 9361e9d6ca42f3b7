// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqDocumentColors.h"

const QColor &dorvaneDebitColor()
{
    static const QColor color = QColor::fromRgbF(0.7743f, 0.0f, 0.0529f, 1.0f);
    return color;
}

const QColor &dorvaneCreditColor()
{
    static const QColor color = QColor::fromRgbF(0.4223f, 0.8185f, 0.0f, 1.0f);
    return color;
}

const QColor &documentTypeColor()
{
    // A muted slate blue that reads on light and dark backgrounds alike.
    static const QColor color = QColor::fromRgb(0x5b, 0x6b, 0x86);
    return color;
}
