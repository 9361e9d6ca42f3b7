// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "SidebarTestSupport.h"

#include <QApplication>
#include <QMouseEvent>

// The sidebar fixture with what the date panels' tests share: the document's date and a press into a
// field.
class DatePanelFixture : public SidebarFixture
{
protected:
    template <typename Panel> Panel *shownPanel()
    {
        settle();
        return panel<Panel>();
    }

    void setDate(const QDateTime &date)
    {
        DocumentSchema shown = document();
        shown.setDate(date);
        ASSERT_TRUE(moc->save());
    }

    // A press delivered to the field itself, wherever the stack has scrolled it.
    static void pressInto(QWidget *field)
    {
        const QPointF centre = QRectF(field->rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress,
                          centre,
                          field->mapToGlobal(centre),
                          Qt::LeftButton,
                          Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(field, &press);
    }
};
