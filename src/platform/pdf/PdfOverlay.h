// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <variant>

// What a page draws over its own content: invisible, searchable words and visible marks, in the page's
// PDF space (unrotated user space, y up). PdfPage::setOverlay() writes it into the page as a content
// stream of its own, so that drawing, text extraction and the saved bytes all see it. A plain value.
class PdfOverlay
{
public:
    // Bold is Helvetica Bold (one of the fonts every reader has; Latin-1 text only). Text is the Unicode
    // font of the invisible words.
    enum class Font { text, bold };

    void save();
    void restore();
    // Applied to what follows, up to the matching restore().
    void concat(const QTransform &transform);
    void fillPath(const QPainterPath &path, const QColor &color);
    void strokePath(const QPainterPath &path, const QColor &color, double lineWidth = 1);

    // An invisible word (text render mode 3) in the Unicode font, so that any character survives: its
    // glyphs' height fills box, it starts at the box's left edge and is stretched to the box's width.
    void invisibleText(const QString &text, const QRectF &box);
    // Visible text in font at size, its baseline starting at origin.
    void text(const QString &text, Font font, double size, const QPointF &origin, const QColor &color);

    // The width of text in font at size, in points.
    static double textWidth(const QString &text, Font font, double size);
    // The ascent and descent (negative) of font at size 1.
    static double ascent(Font font);
    static double descent(Font font);

    bool isEmpty() const { return m_operations.isEmpty(); }

    struct Save {
    };

    struct Restore {
    };

    struct Concat {
        QTransform transform;
    };

    struct PathFill {
        QPainterPath path;
        QColor color;
        bool stroke = false;
        double lineWidth = 1;
    };

    struct Text {
        QString text;
        Font font = Font::text;
        double size = 0;
        QPointF origin;
        double horizontalScale = 100; // percent
        QColor color;
        bool invisible = false;
    };

    using Operation = std::variant<Save, Restore, Concat, PathFill, Text>;

    const QList<Operation> &operations() const { return m_operations; }

private:
    QList<Operation> m_operations;
};
