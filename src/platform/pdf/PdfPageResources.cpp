// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfContextPrivate.h"
#include "platform/pdf/PdfDocumentPrivate.h"
#include "platform/pdf/PdfPage.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cstring>

namespace
{

// A colour space nests a few levels (Indexed over ICCBased with an Alternate); deeper is hostile.
constexpr int maxDepth = 8;
// Objects copied for one XObject entry: a file may share one large array among many places.
constexpr int maxNodes = 20'000;
// Streams inside an image dictionary (ICC profiles, colour tables) are small.
constexpr size_t maxNestedStreamBytes = 16 << 20;
// Samples of an image are read only as far as its declared size can use them, and never beyond this.
constexpr size_t maxSampleBytes = size_t(1) << 30;
constexpr size_t sampleBytesWithoutSize = 64 << 20;

// The pointers are borrowed: lookUpPage takes no reference and nothing here drops one. xobjects is
// null both without resources and with resources that list no XObject dictionary, so hasResources
// tells the two apart.
struct PageLookup {
    pdf_obj *page;
    pdf_obj *xobjects;
    int hasResources;
};

// The MuPDF calls that can throw are each wrapped here in plain C style: no object with a destructor
// lives in their frames.
bool lookUpPage(fz_context *ctx, pdf_document *doc, int index, PageLookup *out)
{
    out->page = nullptr;
    out->xobjects = nullptr;
    out->hasResources = 0;
    // Both returns stand outside the fz_try body, because returning from inside it would leave
    // MuPDF's exception stack unbalanced. After a false return, out may be partly filled.
    fz_try(ctx)
    {
        out->page = pdf_lookup_page_obj(ctx, doc, index);
        if (pdf_is_dict(ctx, out->page)) {
            // Resources may sit on a parent node of the page tree, so the lookup climbs from the
            // page.
            pdf_obj *resources = pdf_dict_get_inheritable(ctx, out->page, PDF_NAME(Resources));
            out->hasResources = pdf_is_dict(ctx, resources);
            pdf_obj *xobjects = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
            out->xobjects = pdf_is_dict(ctx, xobjects) ? xobjects : nullptr;
        }
    }
    fz_catch(ctx)
    {
        return false;
    }
    return true;
}

bool isStream(fz_context *ctx, pdf_obj *ref)
{
    int stream = 0;
    fz_var(stream);
    fz_try(ctx)
    {
        stream = pdf_is_stream(ctx, ref);
    }
    fz_catch(ctx)
    {
        return false;
    }
    return stream != 0;
}

// A failed resolve looks like a missing object; copy() turns both into a default PdfObject.
pdf_obj *resolve(fz_context *ctx, pdf_obj *obj)
{
    pdf_obj *resolved = nullptr;
    fz_var(resolved);
    fz_try(ctx)
    {
        resolved = pdf_resolve_indirect_chain(ctx, obj);
    }
    fz_catch(ctx)
    {
        return nullptr;
    }
    return resolved;
}

// Up to limit bytes of the stream's decoded data; nullptr when it cannot be read.
fz_buffer *readDecoded(fz_context *ctx, pdf_document *doc, int num, size_t limit)
{
    fz_stream *stream = nullptr;
    fz_buffer *buffer = nullptr;
    // Both pointers change inside fz_try and are read after a possible longjmp; fz_var keeps their
    // current values, so the cleanup blocks drop what was really opened.
    fz_var(stream);
    fz_var(buffer);
    fz_try(ctx)
    {
        stream = pdf_open_stream_number(ctx, doc, num);
        buffer = fz_new_buffer(ctx, std::min<size_t>(limit + 1, 65536));
        while (buffer->len < limit) {
            // A full buffer would ask fz_read for zero bytes, which looks like the end of the
            // data, so it grows first. With a limit of 100000 the capacity goes from 65536 to
            // 100000, not to 131072.
            if (buffer->len == buffer->cap)
                fz_resize_buffer(ctx, buffer, std::min(limit, buffer->cap * 2));
            const size_t read = fz_read(ctx, stream, buffer->data + buffer->len, buffer->cap - buffer->len);
            if (read == 0)
                break;
            buffer->len += read;
        }
    }
    fz_always(ctx)
    {
        fz_drop_stream(ctx, stream);
    }
    fz_catch(ctx)
    {
        // An error part-way discards the bytes read so far.
        fz_drop_buffer(ctx, buffer);
        return nullptr;
    }
    return buffer;
}

// The stream's bytes with every filter but a final image filter undone; its type in *type.
fz_buffer *readCompressed(fz_context *ctx, pdf_document *doc, int num, size_t limit, int *type)
{
    fz_compressed_buffer *compressed = nullptr;
    fz_buffer *buffer = nullptr;
    fz_var(compressed);
    fz_var(buffer);
    *type = FZ_IMAGE_UNKNOWN;
    fz_try(ctx)
    {
        compressed = pdf_load_compressed_stream(ctx, doc, num, limit);
        *type = compressed->params.type;
        // The extra reference keeps the bytes alive when fz_always drops the compressed buffer
        // that holds them. It is taken last, so fz_catch has nothing to release.
        buffer = fz_keep_buffer(ctx, compressed->buffer);
    }
    fz_always(ctx)
    {
        fz_drop_compressed_buffer(ctx, compressed);
    }
    fz_catch(ctx)
    {
        return nullptr;
    }
    return buffer;
}

// Consumes the caller's reference, so the buffer must not be used afterwards. The bytes belong to
// the buffer and are copied before it is dropped; a null buffer gives an empty array.
QByteArray takeBuffer(fz_context *ctx, fz_buffer *buffer)
{
    if (!buffer)
        return {};
    unsigned char *bytes = nullptr;
    const size_t length = fz_buffer_storage(ctx, buffer, &bytes);
    QByteArray copy(reinterpret_cast<const char *>(bytes), qsizetype(length));
    fz_drop_buffer(ctx, buffer);
    return copy;
}

// What a raw image with this dictionary can use of its samples: 4 components at most, rows padded.
size_t sampleLimit(fz_context *ctx, pdf_obj *dict)
{
    const int64_t width = pdf_to_int64(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Width)));
    const int64_t height = pdf_to_int64(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Height)));
    const int64_t bits =
        std::clamp<int64_t>(pdf_to_int64(ctx, pdf_dict_get(ctx, dict, PDF_NAME(BitsPerComponent))), 1, 16);
    if (width <= 0 || height <= 0 || width > (int64_t(1) << 31) || height > (int64_t(1) << 31))
        return sampleBytesWithoutSize;
    // Long double holds products beyond 64 bits, and comparing before converting keeps size_t from
    // overflowing. For 100 x 50 pixels at 8 bits, (3200 + 7) / 8 is 400.875, times 50 is 20043.75,
    // so the limit is 20044, a little above the 20000 that four components need.
    const long double bytes = ((long double)(width)*bits * 4 + 7) / 8 * height;
    return bytes >= (long double)(maxSampleBytes) ? maxSampleBytes : size_t(bytes) + 1;
}

// Copies one MuPDF object tree into PdfObject values. m_nodes counts over the whole life of an
// instance, so each tree needs a fresh one.
class Snapshot
{
public:
    Snapshot(fz_context *ctx, pdf_document *doc)
        : m_ctx(ctx)
        , m_doc(doc)
    {
    }

    // streamData: whether nested streams bring their data (colour spaces need theirs; masks and
    // metadata are never read).
    PdfObject copy(pdf_obj *obj, int depth, bool streamData)
    {
        PdfObject out;
        // References are followed, so a file can contain a cycle; the depth and node limits end
        // it. The root has depth 0, so nine levels are copied, and what lies beyond becomes a
        // default PdfObject.
        if (depth > maxDepth || ++m_nodes > maxNodes)
            return out;
        // Taken before resolve() replaces the reference with a plain dictionary, because stream
        // data is reached by object number. A direct object gets 0 and never counts as a stream.
        const int number = pdf_is_indirect(m_ctx, obj) ? pdf_to_num(m_ctx, obj) : 0;
        const bool stream = number > 0 && isStream(m_ctx, obj);
        obj = resolve(m_ctx, obj);
        if (!obj)
            return out;
        if (pdf_is_bool(m_ctx, obj)) {
            out.type = PdfObject::Type::boolean;
            out.boolean = pdf_to_bool(m_ctx, obj);
        } else if (pdf_is_int(m_ctx, obj)) {
            out.type = PdfObject::Type::integer;
            out.integer = pdf_to_int64(m_ctx, obj);
        } else if (pdf_is_real(m_ctx, obj)) {
            out.type = PdfObject::Type::real;
            out.real = pdf_to_real(m_ctx, obj);
        } else if (pdf_is_name(m_ctx, obj)) {
            out.type = PdfObject::Type::name;
            out.text = QByteArray(pdf_to_name(m_ctx, obj));
        } else if (pdf_is_string(m_ctx, obj)) {
            out.type = PdfObject::Type::string;
            // Strings may contain zero bytes, so the length is passed along; a name ends at its
            // terminator.
            out.text = QByteArray(pdf_to_str_buf(m_ctx, obj), qsizetype(pdf_to_str_len(m_ctx, obj)));
        } else if (pdf_is_array(m_ctx, obj)) {
            out.type = PdfObject::Type::array;
            const int length = pdf_array_len(m_ctx, obj);
            // The call that passes the node limit still adds one default item; then this condition
            // ends the enclosing loops one after another.
            for (int i = 0; i < length && m_nodes <= maxNodes; ++i)
                out.items.push_back(copy(pdf_array_get(m_ctx, obj, i), depth + 1, streamData));
        } else if (pdf_is_dict(m_ctx, obj)) {
            out.type = stream ? PdfObject::Type::stream : PdfObject::Type::dictionary;
            const int length = pdf_dict_len(m_ctx, obj);
            for (int i = 0; i < length && m_nodes <= maxNodes; ++i) {
                const char *key = pdf_to_name(m_ctx, pdf_dict_get_key(m_ctx, obj, i));
                // Below a ColorSpace key the flag stays set for the whole subtree, so an ICC
                // profile inside the array gets its data, while an SMask next to that key is
                // copied as a dictionary only.
                const bool colorSpace = !strcmp(key, "ColorSpace");
                out.entries.push_back(PdfObjectEntry{
                    QByteArray(key),
                    copy(pdf_dict_get_val(m_ctx, obj, i), depth + 1, streamData || colorSpace)});
            }
            // Only the root is read as an image. A form XObject at the root gets no data, because
            // xobjects() starts with streamData false.
            if (stream && depth == 0
                && pdf_name_eq(m_ctx, pdf_dict_get(m_ctx, obj, PDF_NAME(Subtype)), PDF_NAME(Image)))
                readImageData(number, obj, out);
            else if (stream && streamData)
                readNestedData(number, out);
        }
        return out;
    }

private:
    void readImageData(int number, pdf_obj *dict, PdfObject &out)
    {
        const size_t limit = sampleLimit(m_ctx, dict);
        int type = FZ_IMAGE_UNKNOWN;
        fz_buffer *buffer = readCompressed(m_ctx, m_doc, number, limit, &type);
        // JPEG and JPEG 2000 stay encoded. For other types this buffer is dropped and the stream
        // is read again fully decoded, so fax data arrives as raw samples. If that read fails too,
        // data and format keep their defaults.
        if (buffer && (type == FZ_IMAGE_JPEG || type == FZ_IMAGE_JPX)) {
            out.data = takeBuffer(m_ctx, buffer);
            out.format =
                type == FZ_IMAGE_JPEG ? PdfObject::DataFormat::jpegEncoded : PdfObject::DataFormat::jpeg2000;
            return;
        }
        fz_drop_buffer(m_ctx, buffer);
        fz_buffer *decoded = readDecoded(m_ctx, m_doc, number, limit);
        if (decoded) {
            out.data = takeBuffer(m_ctx, decoded);
            out.format = PdfObject::DataFormat::raw;
        }
    }

    void readNestedData(int number, PdfObject &out)
    {
        fz_buffer *decoded = readDecoded(m_ctx, m_doc, number, maxNestedStreamBytes);
        if (decoded) {
            out.data = takeBuffer(m_ctx, decoded);
            out.format = PdfObject::DataFormat::raw;
        }
    }

    fz_context *m_ctx;
    pdf_document *m_doc;
    int m_nodes = 0;
};

} // namespace

// An unreadable page and a page without resources each get their own status. Resources without an
// XObject dictionary are no failure: the list is empty and the status keeps its default.
PdfPageXObjects PdfPage::xobjects() const
{
    fz_context *ctx = pdfThreadContext();
    pdf_document *doc = core().doc();
    PageLookup lookup{};
    PdfPageXObjects result;
    if (!lookUpPage(ctx, doc, m_index, &lookup) || !pdf_is_dict(ctx, lookup.page)) {
        result.status = PdfPageXObjects::Status::noPageDictionary;
        return result;
    }
    if (!lookup.hasResources) {
        result.status = PdfPageXObjects::Status::noResources;
        return result;
    }
    if (!lookup.xobjects)
        return result;
    const int length = pdf_dict_len(ctx, lookup.xobjects);
    for (int i = 0; i < length; ++i) {
        // A new Snapshot for each entry gives it its own node budget, so one huge entry cannot cut
        // the others short.
        Snapshot snapshot(ctx, doc);
        const char *key = pdf_to_name(ctx, pdf_dict_get_key(ctx, lookup.xobjects, i));
        result.entries.emplace_back(QByteArray(key),
                                    snapshot.copy(pdf_dict_get_val(ctx, lookup.xobjects, i), 0, false));
    }
    return result;
}
