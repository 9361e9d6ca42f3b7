// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ui/ZqStartupSymbol.h"

#include <QPainter>
#include <QPainterPath>

// Paints one of two pictures, a padlock or a cloud with a downward arrow, from plain shapes. Most
// coordinates are fractions of the widget's rectangle less a small margin, so the picture grows
// with the widget. Colours are read from the palette at each paint and follow its changes. The
// lock branch returns early; any other shape gets the cloud.
ZqStartupSymbol::ZqStartupSymbol(Shape shape, QWidget *parent)
    : QWidget(parent)
    , m_shape(shape)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ZqStartupSymbol::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(4, 2, -4, -2);
    if (m_shape == Shape::lock) {
        const QColor color = palette().color(QPalette::PlaceholderText);
        const QRectF body(area.left() + area.width() * 0.18,
                          area.top() + area.height() * 0.45,
                          area.width() * 0.64,
                          area.height() * 0.55);
        QPen shackle(color, area.width() * 0.09);
        painter.setPen(shackle);
        painter.setBrush(Qt::NoBrush);
        const QRectF arc(body.left() + body.width() * 0.18,
                         area.top() + 2,
                         body.width() * 0.64,
                         area.height() * 0.75);
        // drawArc() counts in sixteenths of a degree, counter-clockwise from three o'clock, so 180
        // * 16 is the upper half of the ellipse. The two lines below carry its ends down to the
        // top of the body.
        painter.drawArc(arc, 0, 180 * 16);
        painter.drawLine(QPointF(arc.left(), arc.center().y()), QPointF(arc.left(), body.top()));
        painter.drawLine(QPointF(arc.right(), arc.center().y()), QPointF(arc.right(), body.top()));
        // The body is filled after the shackle is drawn, so it covers the lower line ends that
        // reach into it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(body, 5, 5);
        return;
    }
    const QColor accent = palette().color(QPalette::Highlight);
    QPainterPath cloud;
    cloud.setFillRule(Qt::WindingFill); // the overlapping parts stay filled
    const double w = area.width();
    const double h = area.height();
    const QPointF origin = area.topLeft();
    cloud.addEllipse(QRectF(origin.x(), origin.y() + h * 0.4, w * 0.45, h * 0.6));
    cloud.addEllipse(QRectF(origin.x() + w * 0.2, origin.y(), w * 0.55, h * 0.8));
    cloud.addEllipse(QRectF(origin.x() + w * 0.5, origin.y() + h * 0.3, w * 0.5, h * 0.7));
    cloud.addRect(QRectF(origin.x() + w * 0.2, origin.y() + h * 0.6, w * 0.6, h * 0.4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawPath(cloud);
    // The arrow inside the cloud, in the window's colour.
    const double x = area.center().x();
    // The shaft runs from 30% to 88% of the height: in an area 100 high, from 30 to 88 below its
    // top.
    const double top = origin.y() + h * 0.3;
    const double bottom = origin.y() + h * 0.88;
    painter.setPen(
        QPen(palette().color(QPalette::Window), w * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    // Each half of the arrowhead goes back by 0.12 of the width both sideways and upwards, so it
    // stands at 45 degrees whatever the widget's proportions. At a width of 50 that is 6 by 6.
    painter.drawLine(QPointF(x - w * 0.12, bottom - w * 0.12), QPointF(x, bottom));
    painter.drawLine(QPointF(x + w * 0.12, bottom - w * 0.12), QPointF(x, bottom));
}
