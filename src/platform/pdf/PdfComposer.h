// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class PdfDocument;
class PdfComposerPrivate;

// A line of text in a box of a composed page, in PDF space (y up): drawn in Helvetica from the top of
// the box, left or right aligned, and clipped to the box.
struct PdfComposedText {
    QString text;
    QRectF box;
    bool alignRight = false;
    double fontSize = 10;
};

// Builds a new PDF whose pages redraw pages of other documents: each source page fitted into a rectangle
// of a page of the given size (centred, keeping its aspect ratio and rotation, never enlarged), with an
// optional grey frame and lines of text. One thread at a time; throws PdfError.
class PdfComposer
{
public:
    PdfComposer();
    ~PdfComposer();
    PdfComposer(const PdfComposer &) = delete;
    PdfComposer &operator=(const PdfComposer &) = delete;

    // source null or index out of range: the page stays empty apart from frame and texts.
    void addPage(PdfDocument *source,
                 int index,
                 QSizeF pageSize,
                 const QRectF &content,
                 const std::optional<QRectF> &frame,
                 const QList<PdfComposedText> &texts);
    void addBlankPage(QSizeF pageSize);

    int pageCount() const;

    // The document with its title and creator set.
    QByteArray data(const QString &title, const QString &creator);

private:
    std::unique_ptr<PdfComposerPrivate> d;
};
