// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoFieldTint.h"

#include <QPalette>
#include <QStyle>
#include <QWidget>

void zrTintInfoField(QWidget *field,
                     const QString &reportedName,
                     const QString &fieldValueName,
                     const QColor &colour)
{
    if (!field)
        return;
    // The tint shows only on a field that draws its own background.
    field->setAutoFillBackground(true);
    QPalette palette = field->palette();
    if (reportedName == fieldValueName && colour.isValid())
        palette.setColor(QPalette::Base, colour);
    else
        palette.setColor(QPalette::Base, field->style()->standardPalette().color(QPalette::Base));
    field->setPalette(palette);
}
