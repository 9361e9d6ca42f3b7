// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/pdf/PdfObject.h"
#include "platform/pdf/PdfTextLayer.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class PdfDocument;
class PdfDocumentCore;
class PdfOverlay;

// An annotation of a page as the file declares it: its subtype name ("Text", "Highlight", ...), its
// rectangle in page space and its contents.
struct PdfAnnotation {
    QString subtype;
    QRectF rect;
    QString contents;
};

// A stretch of a page's text between two points in reading order: the text as MuPDF copies it and the
// boxes that cover it, in page space.
struct PdfTextSelection {
    QString text;
    QList<QRectF> boxes;
};

// The XObject resources of a page, one level deep, in the order the file lists them. Image streams carry
// their data; other streams (forms) do not.
struct PdfPageXObjects {
    enum class Status { ok, noPageDictionary, noResources };

    Status status = Status::ok;
    std::vector<std::pair<QByteArray, PdfObject>> entries;
};

// One page of a PdfDocument, or a standalone page (made with the default constructor, or taken out of its
// document). Geometry is in PDF page space: unrotated, y up, origin where the file puts it. Used from the
// thread that uses its document.
class PdfPage
{
public:
    // Raster sizes above this many pixels are refused: a hostile page size must not make us allocate
    // without bound.
    static constexpr qint64 maxRasterPixels = 40'000'000;

    // A standalone blank page of US Letter size (612 x 792 points), without a document.
    PdfPage();
    virtual ~PdfPage();

    PdfPage(const PdfPage &) = delete;
    PdfPage &operator=(const PdfPage &) = delete;

    // The document holding the page; nullptr for a standalone page.
    PdfDocument *document() const { return m_document; }

    // The index in document(); 0 for a standalone page.
    int index() const { return m_index; }

    // Equal for the pages of one document that show the same page object of the file: a page tree may
    // list one page many times. -1 when the page cannot be looked up or is written inline in the tree.
    int pageObjectKey() const;

    // The media box; a zero-size rectangle when the file gives an empty one, Letter when it gives none.
    QRectF mediaBox() const;

    // The page rotation in degrees clockwise, one of 0, 90, 180, 270.
    int rotation() const;
    // Sets the rotation; any multiple of 90 (negative ones too), snapped to 0 ..< 360.
    void setRotation(int degrees);

    QList<PdfAnnotation> annotations() const;

    // The text layer; throws PdfError::damaged when the page content cannot be read at all.
    PdfTextLayer textLayer() const;

    enum class Annotations { drawn, hidden };
    enum class Overlay { hidden, drawn };

    // The text from one point to another (page space, in reading order between them); empty when no
    // text lies between. Throws PdfError::damaged when the page content cannot be read.
    PdfTextSelection textSelection(QPointF from, QPointF to) const;

    // Each occurrence of needle on the page, letter case ignored, as the boxes that cover it (page space),
    // at most maxHits boxes in all. Throws PdfError::damaged like textLayer().
    QList<QList<QRectF>> findText(const QString &needle, int maxHits = 512) const;

    // The media box, turned by the rotation, stretched over an opaque RGBA image of pixelSize on white,
    // with or without annotations and the overlay. Throws PdfError (tooLarge above maxRasterPixels or
    // for an empty size, renderFailed, writeFailed when the overlay cannot be laid on).
    QImage render(QSize pixelSize,
                  Annotations annotations = Annotations::drawn,
                  Overlay overlay = Overlay::hidden) const;

    // What the page draws over its content when its document is saved (PdfDocument::dataRepresentation)
    // or when it is rendered with Overlay::drawn; it replaces an overlay saved into the file before, so
    // an empty one takes that away. The page's own content, its text layer and its copies stay without it.
    void setOverlay(const PdfOverlay &overlay);

    // The overlay set last; nullptr when none was set.
    const PdfOverlay *overlay() const { return m_overlay.get(); }

    // The page's XObject resources as values; a page without them has none and status ok. Never throws.
    PdfPageXObjects xobjects() const;

    // The bytes of a new one-page PDF holding this page; throws PdfError::writeFailed.
    QByteArray singlePageData() const;

protected:
    // A standalone page of pointSize showing the encoded image (JPEG stays as it is; PNG and other
    // formats are stored losslessly) over its whole area. Throws PdfError::damaged when the bytes are no
    // image or the size is empty.
    PdfPage(const QByteArray &encodedImage, QSizeF pointSize);

private:
    friend class PdfDocument;

    // The page's document, made on first use for a standalone page: a blank Letter page.
    PdfDocumentCore &core() const;

    mutable std::shared_ptr<PdfDocumentCore> m_core;
    std::shared_ptr<const PdfOverlay> m_overlay;
    PdfDocument *m_document = nullptr;
    int m_index = 0;
};
