// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class PdfOverlay;
struct fz_context;
struct pdf_document;
struct pdf_graft_map;
struct pdf_obj;

// Internal to dk_platform_pdf: the MuPDF document shared by a PdfDocument and its page objects, so that a
// page outlives its document object. Holds the bytes MuPDF reads from, which must stay put while it lives.
class PdfDocumentCore
{
public:
    PdfDocumentCore(pdf_document *doc, QByteArray bytes);
    ~PdfDocumentCore();

    PdfDocumentCore(const PdfDocumentCore &) = delete;
    PdfDocumentCore &operator=(const PdfDocumentCore &) = delete;

    pdf_document *doc() const { return m_doc; }

    // The number of pages, fixed on open and kept by insert and remove.
    int pageCount = 0;

    // While sharedGrafts is above zero, pages grafted in from one source go through one map, so that the
    // objects they share there (fonts, images) are copied once. The map belongs to graftSource.
    int sharedGrafts = 0;
    const PdfDocumentCore *graftSource = nullptr;
    pdf_graft_map *graftMap = nullptr;

    void dropGraftMap();

private:
    pdf_document *m_doc;
    QByteArray m_bytes;
};

// A new document without pages; throws PdfError.
std::shared_ptr<PdfDocumentCore> pdfNewEmptyCore();

// A new document holding one blank page of mediaBox size; throws PdfError.
std::shared_ptr<PdfDocumentCore> pdfNewBlankPageCore(double width, double height);

// A new document holding one page of width x height points that shows the encoded image (JPEG, PNG, ...)
// over the whole page; throws PdfError::damaged when the bytes are no image MuPDF reads.
std::shared_ptr<PdfDocumentCore> pdfNewImagePageCore(const QByteArray &encodedImage,
                                                     double width,
                                                     double height);

// The overlay of page index written into its document (in place of one saved there before) while this
// lives, for writing or drawing the page with it; afterwards the page's Contents and Resources are as
// they were. Throws PdfError::writeFailed.
class PdfAppliedOverlay
{
public:
    PdfAppliedOverlay(PdfDocumentCore &core, int index, const PdfOverlay &overlay);
    ~PdfAppliedOverlay();

    PdfAppliedOverlay(const PdfAppliedOverlay &) = delete;
    PdfAppliedOverlay &operator=(const PdfAppliedOverlay &) = delete;

private:
    void restore();

    PdfDocumentCore &m_core;
    int m_index;
    pdf_obj *m_contents = nullptr;
    pdf_obj *m_resources = nullptr;
};

// A new graft map into dst, or null with MuPDF's message on the context. A map copies from one source
// document only; copying several pages of a source through one map copies the objects they share (fonts,
// images) once.
pdf_graft_map *pdfNewGraftMap(fz_context *ctx, pdf_document *dst);

// Copies page from of src into dst before index to, through dst's shared graft map while it has one;
// throws PdfError::damaged.
void pdfGraftPage(PdfDocumentCore &dst, int to, PdfDocumentCore &src, int from);

// Writes the document out; throws PdfError::writeFailed.
QByteArray pdfWriteCore(PdfDocumentCore &core);

// A PdfError detail from MuPDF's last caught message on the calling thread.
QString pdfCaughtDetail();
