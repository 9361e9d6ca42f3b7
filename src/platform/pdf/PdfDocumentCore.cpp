// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfContextPrivate.h"
#include "platform/pdf/PdfDocumentPrivate.h"
#include "platform/pdf/PdfError.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <climits>
#include <cmath>
#include <utility>

// The functions that call MuPDF keep every fz_try in plain C style: no object with a destructor lives in
// their frames, so MuPDF's longjmp never skips one.
namespace
{

// Gives null on failure instead of letting MuPDF's error out, so the caller can throw PdfError
// from a frame without an open fz_try. The message stays on the context for pdfCaughtDetail().
pdf_document *createDocument(fz_context *ctx)
{
    pdf_document *doc = nullptr;
    // Without fz_var the value assigned inside the try could be lost from a register when MuPDF
    // jumps to the catch.
    fz_var(doc);
    fz_try(ctx)
    {
        doc = pdf_create_document(ctx);
    }
    fz_catch(ctx)
    {
        return nullptr;
    }
    return doc;
}

// Appends a page of that size with these resources and contents; MuPDF-style throws on failure.
void appendPage(fz_context *ctx,
                pdf_document *doc,
                float width,
                float height,
                pdf_obj *resources,
                fz_buffer *contents)
{
    // This only creates the page object; the document has no such page until it is inserted into
    // the page tree below.
    pdf_obj *page = pdf_add_page(ctx, doc, fz_make_rect(0, 0, width, height), 0, resources, contents);
    fz_try(ctx)
    {
        pdf_insert_page(ctx, doc, INT_MAX, page);
    }
    fz_always(ctx)
    {
        // The page tree holds its own reference once the insert succeeds, so ours goes on both
        // paths.
        pdf_drop_obj(ctx, page);
    }
    fz_catch(ctx)
    {
        // Passes the error on to the fz_catch of addBlankPage() or addImagePage(), which turns it
        // into false.
        fz_rethrow(ctx);
    }
}

// Appends a blank page with empty resources and no content; false on failure.
bool addBlankPage(fz_context *ctx, pdf_document *doc, float width, float height)
{
    pdf_obj *resources = nullptr;
    fz_buffer *contents = nullptr;
    fz_var(resources);
    fz_var(contents);
    bool ok = true;
    fz_try(ctx)
    {
        resources = pdf_new_dict(ctx, doc, 1);
        contents = fz_new_buffer(ctx, 1);
        appendPage(ctx, doc, width, height, resources, contents);
    }
    fz_always(ctx)
    {
        // MuPDF's drop functions accept null, so this also works when an earlier step threw before
        // everything was made.
        fz_drop_buffer(ctx, contents);
        pdf_drop_obj(ctx, resources);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

// Appends a page showing the image over its whole area; false on failure.
bool addImagePage(fz_context *ctx,
                  pdf_document *doc,
                  const unsigned char *data,
                  size_t length,
                  float width,
                  float height)
{
    fz_buffer *bytes = nullptr;
    fz_image *image = nullptr;
    pdf_obj *reference = nullptr;
    pdf_obj *resources = nullptr;
    fz_buffer *contents = nullptr;
    fz_var(bytes);
    fz_var(image);
    fz_var(reference);
    fz_var(resources);
    fz_var(contents);
    bool ok = true;
    fz_try(ctx)
    {
        bytes = fz_new_buffer_from_copied_data(ctx, data, length);
        // Detects the format from the bytes and throws when it recognises none, which ends as a
        // false return.
        image = fz_new_image_from_buffer(ctx, bytes);
        reference = pdf_add_image(ctx, doc, image);
        resources = pdf_new_dict(ctx, doc, 1);
        // The name must match the one the content stream draws below.
        pdf_dict_puts(ctx, pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 1), "Im0", reference);
        contents = fz_new_buffer(ctx, 64);
        // PDF draws an image into the unit square, so the matrix scales it to the page: 200 x 100
        // points gives "q 200 0 0 100 0 0 cm /Im0 Do Q". The image is stretched if its proportions
        // differ from the page's.
        fz_append_printf(ctx, contents, "q %g 0 0 %g 0 0 cm /Im0 Do Q\n", width, height);
        appendPage(ctx, doc, width, height, resources, contents);
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, contents);
        pdf_drop_obj(ctx, resources);
        pdf_drop_obj(ctx, reference);
        fz_drop_image(ctx, image);
        fz_drop_buffer(ctx, bytes);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

// Through map when there is one, which then must belong to dst.
bool graftPage(fz_context *ctx, pdf_graft_map *map, pdf_document *dst, int to, pdf_document *src, int from)
{
    fz_try(ctx)
    {
        // The map already knows its destination document, so dst goes unused on this branch.
        if (map)
            pdf_graft_mapped_page(ctx, map, to, src, from);
        else
            pdf_graft_page(ctx, dst, to, src, from);
    }
    fz_catch(ctx)
    {
        return false;
    }
    return true;
}

// The caller owns the returned buffer and must drop it; null means failure, with the message left
// on the context.
fz_buffer *writeDocument(fz_context *ctx, pdf_document *doc)
{
    fz_buffer *buffer = nullptr;
    fz_output *out = nullptr;
    fz_var(buffer);
    fz_var(out);
    pdf_write_options options = pdf_default_write_options;
    options.do_compress = 1;
    options.do_compress_fonts = 1;
    options.do_garbage = 1;
    fz_try(ctx)
    {
        buffer = fz_new_buffer(ctx, 8192);
        out = fz_new_output_with_buffer(ctx, buffer);
        pdf_write_document(ctx, doc, out, &options);
        // Closing flushes what is still pending into the buffer and can itself throw, so it
        // belongs inside the try.
        fz_close_output(ctx, out);
    }
    fz_always(ctx)
    {
        fz_drop_output(ctx, out);
    }
    fz_catch(ctx)
    {
        // Dropped only on failure, since on success the reference passes to the caller.
        fz_drop_buffer(ctx, buffer);
        return nullptr;
    }
    return buffer;
}

} // namespace

// Takes over the caller's reference to doc, which the destructor drops. m_bytes is destroyed after
// the destructor's body, so it outlasts that drop.
PdfDocumentCore::PdfDocumentCore(pdf_document *doc, QByteArray bytes)
    : m_doc(doc)
    , m_bytes(std::move(bytes))
{
}

// Does nothing harmful without a map. Leaves sharedGrafts alone, so an open bracket gets a new map
// at the next graft from another document.
void PdfDocumentCore::dropGraftMap()
{
    if (graftMap)
        pdf_drop_graft_map(pdfThreadContext(), graftMap);
    graftMap = nullptr;
    graftSource = nullptr;
}

PdfDocumentCore::~PdfDocumentCore()
{
    // Any thread's context will do, since all share one store. Without one (out of memory) the document
    // is left behind rather than ending the process from a destructor.
    fz_context *ctx = nullptr;
    try {
        ctx = pdfThreadContext();
    } catch (const PdfError &) {
        return;
    }
    // Not through dropGraftMap(), which would fetch the context again outside the try.
    if (graftMap)
        pdf_drop_graft_map(ctx, graftMap);
    fz_drop_document(ctx, &m_doc->super);
}

QString pdfCaughtDetail()
{
    // Call it right after the failure, before another MuPDF error on this thread replaces the
    // message.
    return QString::fromUtf8(pdfCaughtMessage(pdfThreadContext()));
}

std::shared_ptr<PdfDocumentCore> pdfNewEmptyCore()
{
    pdf_document *doc = createDocument(pdfThreadContext());
    if (!doc)
        throw PdfError(PdfError::Case::writeFailed, pdfCaughtDetail());
    return std::make_shared<PdfDocumentCore>(doc, QByteArray());
}

std::shared_ptr<PdfDocumentCore> pdfNewBlankPageCore(double width, double height)
{
    auto core = pdfNewEmptyCore();
    if (!addBlankPage(pdfThreadContext(), core->doc(), float(width), float(height)))
        throw PdfError(PdfError::Case::writeFailed, pdfCaughtDetail());
    // Set by hand because appendPage() works on the MuPDF document alone and does not touch the
    // core's count.
    core->pageCount = 1;
    return core;
}

std::shared_ptr<PdfDocumentCore> pdfNewImagePageCore(const QByteArray &encodedImage,
                                                     double width,
                                                     double height)
{
    // Written as a negated "greater than zero" so that NaN is refused too: NaN <= 0 would be false
    // and let it pass. Infinity needs the separate checks.
    if (encodedImage.isEmpty() || !(width > 0 && height > 0) || !std::isfinite(width)
        || !std::isfinite(height))
        throw PdfError(PdfError::Case::damaged, QStringLiteral("no image for the page"));
    auto core = pdfNewEmptyCore();
    if (!addImagePage(pdfThreadContext(),
                      core->doc(),
                      reinterpret_cast<const unsigned char *>(encodedImage.constData()),
                      size_t(encodedImage.size()),
                      float(width),
                      float(height)))
        throw PdfError(PdfError::Case::damaged, pdfCaughtDetail());
    core->pageCount = 1;
    return core;
}

pdf_graft_map *pdfNewGraftMap(fz_context *ctx, pdf_document *dst)
{
    pdf_graft_map *map = nullptr;
    fz_var(map);
    fz_try(ctx)
    {
        map = pdf_new_graft_map(ctx, dst);
    }
    fz_catch(ctx)
    {
        return nullptr;
    }
    return map;
}

// With three pages in dst, to = 1 inserts before the second page, while to = 3 or more appends;
// either way the count becomes 4.
void pdfGraftPage(PdfDocumentCore &dst, int to, PdfDocumentCore &src, int from)
{
    fz_context *ctx = pdfThreadContext();
    // MuPDF takes INT_MAX or the page count for "at the end".
    const int position = to >= dst.pageCount ? INT_MAX : to;
    // Grafts from A, A, B, A inside one bracket build three maps, so what A's pages share is
    // copied twice; keep pages of one source together. Copies within dst itself never use a map.
    if (dst.sharedGrafts > 0 && &src != &dst && dst.graftSource != &src) {
        // A map copies from one source only.
        dst.dropGraftMap();
        dst.graftMap = pdfNewGraftMap(ctx, dst.doc());
        if (!dst.graftMap)
            throw PdfError(PdfError::Case::damaged, pdfCaughtDetail());
        // Set only once the map exists: after a failure both fields are null and the next graft
        // tries again.
        dst.graftSource = &src;
    }
    pdf_graft_map *map = dst.sharedGrafts > 0 && dst.graftSource == &src ? dst.graftMap : nullptr;
    if (!graftPage(ctx, map, dst.doc(), position, src.doc(), from))
        throw PdfError(PdfError::Case::damaged, pdfCaughtDetail());
    // Counted only after the graft succeeded, so a throw leaves pageCount matching the page tree.
    ++dst.pageCount;
}

QByteArray pdfWriteCore(PdfDocumentCore &core)
{
    fz_context *ctx = pdfThreadContext();
    fz_buffer *buffer = writeDocument(ctx, core.doc());
    if (!buffer)
        throw PdfError(PdfError::Case::writeFailed, pdfCaughtDetail());
    unsigned char *data = nullptr;
    // Yields a pointer into the buffer's own memory, so the bytes must be copied out before the
    // buffer is dropped.
    const size_t length = fz_buffer_storage(ctx, buffer, &data);
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(length));
    fz_drop_buffer(ctx, buffer);
    return bytes;
}
