// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QRectF>
#include <QString>

// One line of a page's text layer: its text as read and its bounds in page space.
struct PdfTextLine {
    QString text;
    QRectF bounds;
};

// The text layer of one page as the engine reads it, in reading order. Rectangles are in PDF page space:
// the unrotated user space of the page, origin where the file puts it, y growing upwards, so that a
// rectangle's y() is its bottom edge. Built on the caller's thread; a plain value.
class PdfTextLayer
{
public:
    PdfTextLayer() = default;
    PdfTextLayer(QString text, QList<QRectF> unitBounds, QList<PdfTextLine> lines);

    // The page text: the lines in reading order, each followed by "\n".
    const QString &text() const { return m_text; }

    const QList<PdfTextLine> &lines() const { return m_lines; }

    // The bounds of the characters in [location, location + length) of text() (UTF-16 units); a null
    // rectangle when the range is outside the text or holds only line breaks.
    QRectF boundsOfRange(qsizetype location, qsizetype length) const;

private:
    QString m_text;
    QList<QRectF> m_unitBounds; // one per UTF-16 unit of m_text; null for the line breaks we add
    QList<PdfTextLine> m_lines;
};
