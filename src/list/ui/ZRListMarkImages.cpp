// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRListMarkImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace
{

// Paints the small marks of the list rows and keeps the finished images. On a cache miss
// zrListMarkImage prepares a transparent square, and drawNamed picks shape and colour by name and
// calls the matching helper. All helpers work in logical units within the box they get, and leave
// the painter's pen and brush changed, so each sets what it needs before it draws.
void drawDot(QPainter &painter, const QRectF &box, const QColor &color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(box.adjusted(1, 1, -1, -1));
}

void drawRing(QPainter &painter, const QRectF &box, const QColor &color)
{
    painter.setPen(QPen(color, box.width() / 6.0));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so half its width falls outside the ellipse. In a box of
    // 12 the pen is 2 wide and the ellipse runs from 2 to 10, so the stroke reaches from 1 to 11
    // and is not cut off.
    const qreal inset = box.width() / 6.0;
    painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
}

void drawStar(QPainter &painter, const QRectF &box)
{
    QPainterPath star;
    const QPointF centre = box.center();
    const qreal outer = box.width() / 2.0;
    const qreal inner = outer * 0.45;
    // Ten corners 36 degrees apart, outer and inner in turn. The first is at -90 degrees, which is
    // the top because y grows downwards. A box of 20 gives radii of 10 and 4.5.
    for (int i = 0; i < 10; ++i) {
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        const qreal radius = i % 2 ? inner : outer;
        const QPointF point(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    painter.setPen(QPen(QColor(0xc8, 0x8a, 0x00), 0.8));
    painter.setBrush(QColor(0xff, 0xc4, 0x1f));
    painter.drawPath(star);
}

void drawArrow(QPainter &painter, const QRectF &box, bool up, const QColor &color)
{
    painter.setPen(QPen(color, box.width() / 7.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal x = box.center().x();
    const qreal top = box.top() + box.height() * 0.2;
    const qreal bottom = box.bottom() - box.height() * 0.2;
    const qreal wing = box.width() * 0.25;
    painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    // The wings run from the tip back along the shaft. In a box of 10 the shaft goes from 2 to 8;
    // pointing up, the tip is at 2 and the wings end at 4.5.
    const qreal tip = up ? top : bottom;
    const qreal back = up ? top + wing : bottom - wing;
    painter.drawLine(QPointF(x, tip), QPointF(x - wing, back));
    painter.drawLine(QPointF(x, tip), QPointF(x + wing, back));
}

// Returns false for an unknown name, having drawn nothing; the caller then gives a null image.
bool drawNamed(QPainter &painter, const QString &name, const QRectF &box)
{
    if (name == u"ListStar")
        drawStar(painter, box);
    else if (name == u"ListUnconfirmed")
        drawDot(painter, box, QColor(0x2f, 0x7c, 0xf6));
    else if (name == u"ListDuplicate") {
        // Two overlapping dots: the same file came in twice.
        const QRectF half(box.topLeft(), box.size() * 0.7);
        // The shifted dot is drawn first so that the other lies on top. 0.7 of the size plus the
        // shift of 0.3 ends exactly at the box's edge.
        drawDot(painter, half.translated(box.width() * 0.3, box.height() * 0.3), QColor(0xb0, 0x6a, 0xd9));
        drawDot(painter, half, QColor(0x8e, 0x44, 0xbd));
    } else if (name == u"ListUnpaid")
        drawRing(painter, box, QColor(0x8a, 0x8a, 0x8a));
    else if (name == u"ListUnpaidOrange")
        drawRing(painter, box, QColor(0xf0, 0x8c, 0x00));
    else if (name == u"ListUnpaidRed")
        drawRing(painter, box, QColor(0xe0, 0x2b, 0x2b));
    else if (name == u"ListCredit")
        drawArrow(painter, box, false, QColor(0x2e, 0x9e, 0x4f));
    else if (name == u"ListDebit")
        drawArrow(painter, box, true, QColor(0x9a, 0x9a, 0x9a));
    else if (name == u"ListDocument") {
        painter.setPen(QPen(QColor(0x8a, 0x8a, 0x8a), box.width() / 10.0));
        painter.setBrush(Qt::white);
        painter.drawRect(
            box.adjusted(box.width() * 0.2, box.height() * 0.1, -box.width() * 0.2, -box.height() * 0.1));
    } else
        return false;
    return true;
}

} // namespace

QImage zrListMarkImage(const QString &name, int size, qreal devicePixelRatio)
{
    static QHash<QString, QImage> cache;
    // The ratio is part of the key, as screens of different density need different pixels: size 16
    // at ratio 2 gives "ListStar@16x2".
    const QString key = name + u'@' + QString::number(size) + u'x' + QString::number(devicePixelRatio);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    // Rounded up so that the whole box fits: 15 at a ratio of 1.5 is 22.5 and becomes 23 pixels.
    const int pixels = qCeil(size * devicePixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    // Set before the painter starts, which then scales logical units to pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool known = drawNamed(painter, name, QRectF(0, 0, size, size));
    // Ended explicitly, since the image may be replaced below and must not have an active painter
    // then.
    painter.end();
    if (!known)
        image = QImage();
    // The null image of an unknown name is kept too, so it is not tried again.
    cache.insert(key, image);
    return image;
}
