// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ZRFoundValueColors.h"

// Supplies the marking colours as references to function-local statics, which stay valid for the
// rest of the program, and derives see-through variants as separate copies.
const QColor &dorvaneIbanColor()
{
    static const QColor color = QColor::fromRgbF(1.0f, 0.0f, 1.0f, 1.0f);
    return color;
}

const QColor &dorvaneVatIdColor()
{
    // The same magenta as the IBAN colour, so colour alone does not tell the two apart.
    static const QColor color = QColor::fromRgbF(1.0f, 0.0f, 1.0f, 1.0f);
    return color;
}

const QColor &dorvaneTaxColor()
{
    static const QColor color = QColor::fromRgbF(0.5f, 0.0f, 0.5f, 1.0f);
    return color;
}

const QColor &dorvaneDateColor()
{
    static const QColor color = QColor::fromRgbF(0.0f, 1.0f, 0.0f, 1.0f);
    return color;
}

const QColor &dorvaneAmountColor()
{
    static const QColor color = QColor::fromRgbF(1.0f, 0.5f, 0.0f, 1.0f);
    return color;
}

const QColor &dorvaneIdentColor()
{
    static const QColor color = QColor::fromRgbF(1.0f, 1.0f, 0.0f, 1.0f);
    return color;
}

QColor zrWithAlpha(const QColor &color, double alpha)
{
    // Works on a copy, as the shared colours must keep their opacity.
    QColor result = color;
    result.setAlphaF(float(alpha));
    return result;
}
