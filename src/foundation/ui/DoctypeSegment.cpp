// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/DoctypeSegment.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZqDocumentColors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace
{

// Icons are drawn as shapes: the control paints them as masks in the segment's colour.
QIcon drawnIcon(const QPainterPath &shape)
{
    QIcon icon;
    // Shapes are given on a 14 by 14 grid and drawn once at that size and once at double, which
    // lets QIcon choose the sharper one for high-density screens.
    for (int size : {14, 28}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 14.0, size / 14.0);
        painter.fillPath(shape, Qt::black);
        // Painting has to end before the icon takes the pixmap.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon triangle(bool down)
{
    QPainterPath path;
    if (down) {
        path.moveTo(1.5, 3);
        path.lineTo(12.5, 3);
        path.lineTo(7, 12);
    } else {
        path.moveTo(7, 2);
        path.lineTo(12.5, 11);
        path.lineTo(1.5, 11);
    }
    path.closeSubpath();
    return drawnIcon(path);
}

QIcon documentFill()
{
    QPainterPath page;
    page.moveTo(2.5, 1);
    page.lineTo(8.5, 1);
    page.lineTo(11.5, 4);
    page.lineTo(11.5, 13);
    page.lineTo(2.5, 13);
    page.closeSubpath();
    // The triangle just inside the slanted edge; taking it out of the page leaves a 3 by 3 notch
    // at the top right that reads as a folded corner.
    QPainterPath corner;
    corner.moveTo(8.5, 1);
    corner.lineTo(8.5, 4);
    corner.lineTo(11.5, 4);
    corner.closeSubpath();
    return drawnIcon(page.subtracted(corner));
}

} // namespace

std::optional<DoctypeSegment> DoctypeSegment::fromRawValue(int raw)
{
    // Checked before the cast, so 2 gives document while 3 and -1 give none. The upper bound has
    // to move along with the enum.
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return DoctypeSegment(Case(raw));
}

QString DoctypeSegment::title() const
{
    switch (m_case) {
    case debit:
        return zqLocalized(u"inout.debit"_s);
    case credit:
        return zqLocalized(u"inout.credit"_s);
    case document:
        return zqLocalized(u"inout.document"_s);
    }
    return {};
}

QIcon DoctypeSegment::image() const
{
    // Built at the first call and then shared. As function statics they are not made at program
    // load, when no QGuiApplication exists yet for QPixmap to work with.
    static const QIcon down = triangle(true);
    static const QIcon up = triangle(false);
    static const QIcon page = documentFill();
    switch (m_case) {
    case debit:
        return down;
    case credit:
        return up;
    case document:
        return page;
    }
    return {};
}

QColor DoctypeSegment::color() const
{
    // Asked for at each call, unlike the icons, so nothing here holds on to an old colour.
    switch (m_case) {
    case debit:
        return dorvaneDebitColor();
    case credit:
        return dorvaneCreditColor();
    case document:
        return documentTypeColor();
    }
    return {};
}
