// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/QPPrintRowLayout.h"

#include "foundation/Decimal.h"
#include "foundation/ZRValueTransformer.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace
{

QString textOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    return value.toString();
}

} // namespace

QPaintDevice *QPPrintRowLayout::pointDevice()
{
    // 2835 dots per metre reads back as 72 dpi.
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

QFont QPPrintRowLayout::pageFont(QFont font)
{
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double QPPrintRowLayout::textHeight(const QString &text,
                                    const QFont &font,
                                    double width,
                                    Qt::Alignment alignment)
{
    const QFontMetricsF metrics(pageFont(font), pointDevice());
    const double lineHeight = metrics.height();
    // Most cells are one short line: that needs no wrapping layout.
    if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= width)
        return lineHeight;
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e6),
                                               int(alignment | Qt::TextWordWrap | Qt::AlignTop),
                                               text);
    return std::max(bounds.height(), lineHeight);
}

double QPPrintRowLayout::layoutRow(const QVariantMap &values,
                                   const QPPrintColumns &columns,
                                   bool header,
                                   const QFont &documentFont,
                                   QList<QPPrintCell> *cells)
{
    double height = minimumRowHeight;
    for (const QPPrintColumn &column : columns) {
        QVariant value = values.value(column.identifier);
        if (!value.isValid() || value.isNull())
            continue;
        if (column.valueTransformer && !(header && value.typeId() == QMetaType::QString))
            value = column.valueTransformer->transformedValue(value);
        const QPPrintMargins margins = column.margins.value_or(QPPrintMargins{});
        const double cellWidth = column.width - margins.left - margins.right;
        if (!value.isValid() || value.isNull() || cellWidth <= minimumCellWidth)
            continue;
        QPPrintCell cell;
        double cellHeight = 0;
        if (value.typeId() == QMetaType::QImage) {
            cell.image = value.value<QImage>();
            cell.alignment = column.imageAlignment;
            cellHeight = cell.image.isNull() || cell.image.width() == 0
                             ? 0
                             : cellWidth * cell.image.height() / cell.image.width();
        } else {
            cell.text = textOf(value);
            cell.font = pageFont(column.font.value_or(documentFont));
            cell.alignment = column.qtTextAlignment();
            cell.color = column.textColor;
            cellHeight = textHeight(cell.text, cell.font, cellWidth, cell.alignment);
        }
        cell.frame = QRectF(column.x + margins.left, margins.top, cellWidth, cellHeight);
        height = std::max(height, margins.top + cellHeight + margins.bottom);
        if (cells)
            cells->append(cell);
    }
    return std::ceil(height);
}
