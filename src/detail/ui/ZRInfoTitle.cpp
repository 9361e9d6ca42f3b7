// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoTitle.h"

#include "foundation/ui/ZRBasicControls.h"

#include <QPalette>
#include <QStyle>

ZRInfoTitle::ZRInfoTitle(QObject *parent)
    : ZRInfoTextFieldPanel(
        {"info.title", "titleField", "Change Title", &DocumentSchema::title, &DocumentSchema::setTitle},
        parent)
{
}

QWidget *ZRInfoTitle::loadView()
{
    QWidget *panelView = ZRInfoTextFieldPanel::loadView();
    // The tint shows only on a field that draws its own background.
    textField()->setAutoFillBackground(true);
    return panelView;
}

void ZRInfoTitle::setValueHighlight(const QString &name, const QColor &colour)
{
    if (!isViewLoaded())
        return;
    // Only identifiers tint the title; any other report puts the usual background back.
    QPalette palette = textField()->palette();
    if (name == QStringLiteral("ident") && colour.isValid())
        palette.setColor(QPalette::Base, colour);
    else
        palette.setColor(QPalette::Base, textField()->style()->standardPalette().color(QPalette::Base));
    textField()->setPalette(palette);
}
