// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/QPPrintRowLayout.h"

#include "foundation/Decimal.h"
#include "foundation/ZRValueTransformer.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

QString textOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    return value.toString();
}

// A font as the pages use it, once per font and thread: a report measures every cell, and finding the
// font's engine again for each one costs more than measuring most texts, while a font made unhinted for
// each cell would keep a font of its own in every cell until the page is painted. The heights of the
// texts measured in it are kept too: a report's dates, amounts and names repeat from row to row.
struct PageFont {
    struct Measured {
        QString text;
        double width = 0;
        int alignment = 0;

        bool operator==(const Measured &other) const = default;
    };

    QFont font;
    QFont pageFont;
    QFontMetricsF metrics;
    QHash<Measured, double> heights;
};

size_t qHash(const PageFont::Measured &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.width, key.alignment);
}

PageFont &knownPageFont(const QFont &font)
{
    constexpr std::size_t kept = 16;
    thread_local std::vector<std::unique_ptr<PageFont>> known;
    // A font asked for as given or as its unhinted page form (what a laid-out cell holds) is one entry.
    for (const std::unique_ptr<PageFont> &entry : known)
        if (entry->font == font || entry->pageFont == font)
            return *entry;
    if (known.size() == kept)
        known.erase(known.begin());
    const QFont unhinted = QPPrintRowLayout::pageFont(font);
    known.push_back(std::make_unique<PageFont>(
        PageFont{font, unhinted, QFontMetricsF(unhinted, QPPrintRowLayout::pointDevice()), {}}));
    return *known.back();
}

// Bounds the heights kept per font; a report of unique texts starts afresh now and then.
constexpr qsizetype keptHeights = 8192;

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
    PageFont &known = knownPageFont(font);
    const PageFont::Measured key{text, width, int(alignment)};
    if (const auto found = known.heights.constFind(key); found != known.heights.constEnd())
        return *found;
    const QFontMetricsF &metrics = known.metrics;
    const double lineHeight = metrics.height();
    double height = lineHeight;
    // Most cells are one short line: that needs no wrapping layout.
    if (text.contains(QLatin1Char('\n')) || metrics.horizontalAdvance(text) > width) {
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e6),
                                                   int(alignment | Qt::TextWordWrap | Qt::AlignTop),
                                                   text);
        height = std::max(bounds.height(), lineHeight);
    }
    if (known.heights.size() >= keptHeights)
        known.heights.clear();
    known.heights.insert(key, height);
    return height;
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
            cell.font = knownPageFont(column.font.value_or(documentFont)).pageFont;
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
