// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfTextLayer.h"

#include <utility>

PdfTextLayer::PdfTextLayer(QString text, QList<QRectF> unitBounds, QList<PdfTextLine> lines)
    : m_text(std::move(text))
    , m_unitBounds(std::move(unitBounds))
    , m_lines(std::move(lines))
{
    Q_ASSERT(m_text.size() == m_unitBounds.size());
}

QRectF PdfTextLayer::boundsOfRange(qsizetype location, qsizetype length) const
{
    // Subtracting the length instead of adding it to location keeps a huge length from
    // overflowing. With 10 units, location 8 and length 3, 8 > 7 gives a null rectangle.
    if (location < 0 || length < 1 || location > m_unitBounds.size() - length)
        return {};
    QRectF united;
    for (qsizetype i = location; i < location + length; ++i) {
        const QRectF &unit = m_unitBounds[i];
        // Skipped so that a line break does not stretch the result.
        if (unit.isNull())
            continue;
        united = united.isNull() ? unit : united.united(unit);
    }
    return united;
}
