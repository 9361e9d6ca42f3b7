// SPDX-License-Identifier: AGPL-3.0-or-later
// The bound of what a document's streams unpack to, checked before its text is read.
#include "platform/pdf/PdfContextPrivate.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfDocumentPrivate.h"
#include "platform/pdf/PdfError.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace
{

using Clock = std::chrono::steady_clock;

int objectCount(fz_context *ctx, pdf_document *doc)
{
    int count = 0;
    fz_var(count);
    fz_try(ctx)
    {
        count = pdf_xref_len(ctx, doc);
    }
    fz_catch(ctx)
    {
        count = 0;
    }
    return count;
}

bool isStream(fz_context *ctx, pdf_document *doc, int num)
{
    int stream = 0;
    fz_var(stream);
    fz_try(ctx)
    {
        stream = pdf_obj_num_is_stream(ctx, doc, num);
    }
    fz_catch(ctx)
    {
        stream = 0;
    }
    return stream != 0;
}

// Whether stream num is one the bound leaves out: a picture, an attached file, or the cross-reference.
bool isLeftOut(fz_context *ctx, pdf_document *doc, int num)
{
    bool leftOut = true;
    pdf_obj *object = nullptr;
    fz_var(object);
    fz_var(leftOut);
    fz_try(ctx)
    {
        object = pdf_load_object(ctx, doc, num);
        pdf_obj *type = pdf_dict_get(ctx, object, PDF_NAME(Type));
        leftOut = pdf_name_eq(ctx, pdf_dict_get(ctx, object, PDF_NAME(Subtype)), PDF_NAME(Image))
                  || pdf_name_eq(ctx, type, PDF_NAME(EmbeddedFile)) || pdf_name_eq(ctx, type, PDF_NAME(XRef));
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, object);
    }
    fz_catch(ctx)
    {
        leftOut = true;
    }
    return leftOut;
}

// How many bytes stream num unpacks to, read no further than limit bytes or past the deadline.
qint64 unpackedBytes(fz_context *ctx, pdf_document *doc, int num, qint64 limit, Clock::time_point deadline)
{
    std::vector<unsigned char> chunk(256 * 1024);
    qint64 unpacked = 0;
    fz_stream *stream = nullptr;
    fz_var(stream);
    fz_var(unpacked);
    fz_try(ctx)
    {
        stream = pdf_open_stream_number(ctx, doc, num);
        while (unpacked <= limit && Clock::now() < deadline) {
            const size_t read = fz_read(ctx, stream, chunk.data(), chunk.size());
            if (read == 0)
                break;
            unpacked += qint64(read);
        }
    }
    fz_always(ctx)
    {
        fz_drop_stream(ctx, stream);
    }
    fz_catch(ctx)
    {
        // A damaged stream unpacks as far as it goes, here as when the page is read.
    }
    return unpacked;
}

} // namespace

void PdfDocument::checkUnpackedContent(qint64 maxBytes, std::chrono::milliseconds timeLimit) const
{
    fz_context *ctx = pdfThreadContext();
    pdf_document *doc = m_core->doc();
    const Clock::time_point deadline = Clock::now() + timeLimit;
    const int objects = objectCount(ctx, doc);
    qint64 unpacked = 0;
    for (int num = 1; num < objects; ++num) {
        if (Clock::now() >= deadline)
            throw PdfError(PdfError::Case::tooLarge, u"the streams take too long to unpack"_s);
        if (!isStream(ctx, doc, num) || isLeftOut(ctx, doc, num))
            continue;
        unpacked += unpackedBytes(ctx, doc, num, maxBytes - unpacked, deadline);
        if (unpacked > maxBytes)
            throw PdfError(PdfError::Case::tooLarge,
                           u"the streams unpack to more than %1 bytes"_s.arg(maxBytes));
    }
    if (Clock::now() >= deadline)
        throw PdfError(PdfError::Case::tooLarge, u"the streams take too long to unpack"_s);
}
