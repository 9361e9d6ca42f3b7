// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfComposer.h"

#include "platform/pdf/PdfContextPrivate.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfDocumentPrivate.h"
#include "platform/pdf/PdfError.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <unordered_map>

namespace
{

// PDF space (y up) to the device space of a page of height h (y down).
fz_rect deviceRect(const QRectF &rect, double pageHeight)
{
    return fz_make_rect(float(rect.left()),
                        float(pageHeight - rect.top() - rect.height()),
                        float(rect.left() + rect.width()),
                        float(pageHeight - rect.top()));
}

void clipToRect(fz_context *ctx, fz_device *dev, fz_rect rect)
{
    fz_path *path = fz_new_path(ctx);
    fz_try(ctx)
    {
        fz_rectto(ctx, path, rect.x0, rect.y0, rect.x1, rect.y1);
        fz_clip_path(ctx, dev, path, 0, fz_identity, rect);
    }
    fz_always(ctx)
    {
        fz_drop_path(ctx, path);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

// The matrix that fits the page, at most at its own size and centred, into content (device space).
fz_matrix fitIntoContent(fz_rect bounds, fz_rect content)
{
    const float width = bounds.x1 - bounds.x0;
    const float height = bounds.y1 - bounds.y0;
    const float cw = content.x1 - content.x0;
    const float ch = content.y1 - content.y0;
    const float scale = std::min({1.0f, cw / width, ch / height});
    fz_matrix ctm = fz_translate(-bounds.x0, -bounds.y0);
    ctm = fz_concat(ctm, fz_scale(scale, scale));
    return fz_concat(
        ctm,
        fz_translate(content.x0 + (cw - width * scale) / 2, content.y0 + (ch - height * scale) / 2));
}

// The source page's content streams, joined.
fz_buffer *loadPageContents(fz_context *ctx, pdf_obj *pageObject)
{
    pdf_obj *contents = pdf_dict_get(ctx, pageObject, PDF_NAME(Contents));
    if (!pdf_is_array(ctx, contents))
        return pdf_is_stream(ctx, contents) ? pdf_load_stream(ctx, contents) : fz_new_buffer(ctx, 1);
    fz_buffer *joined = fz_new_buffer(ctx, 1024);
    fz_try(ctx)
    {
        for (int i = 0; i < pdf_array_len(ctx, contents); ++i) {
            pdf_obj *part = pdf_array_get(ctx, contents, i);
            if (!pdf_is_stream(ctx, part))
                continue;
            fz_buffer *bytes = pdf_load_stream(ctx, part);
            fz_append_buffer(ctx, joined, bytes);
            fz_drop_buffer(ctx, bytes);
            fz_append_byte(ctx, joined, '\n');
        }
    }
    fz_catch(ctx)
    {
        fz_drop_buffer(ctx, joined);
        fz_rethrow(ctx);
    }
    return joined;
}

// The source page as a form XObject of out, and the matrix that places it into content on a page of
// height pageHeight (PDF space). Its own content streams and resources are copied as they are, so the
// page keeps everything it draws, an invisible text layer and its fonts included; redrawing it through a
// device would drop the invisible text. Throws (MuPDF) on an unreadable page.
pdf_obj *sourceAsXObject(fz_context *ctx,
                         pdf_document *out,
                         pdf_graft_map *map,
                         pdf_page *page,
                         fz_rect content,
                         float pageHeight,
                         fz_matrix *placement)
{
    fz_rect mediabox;
    fz_matrix pageCtm;
    pdf_page_transform(ctx, page, &mediabox, &pageCtm);
    const fz_rect bounds = fz_transform_rect(mediabox, pageCtm);
    if (!(bounds.x1 > bounds.x0 && bounds.y1 > bounds.y0))
        return nullptr;
    *placement = fz_concat(fz_concat(pageCtm, fitIntoContent(bounds, content)),
                           fz_make_matrix(1, 0, 0, -1, 0, pageHeight));
    pdf_obj *resources = nullptr;
    fz_buffer *contents = nullptr;
    pdf_obj *xobject = nullptr;
    fz_var(resources);
    fz_var(contents);
    fz_try(ctx)
    {
        pdf_obj *own = pdf_dict_get_inheritable(ctx, page->obj, PDF_NAME(Resources));
        resources = own ? pdf_graft_mapped_object(ctx, map, own) : pdf_new_dict(ctx, out, 1);
        contents = loadPageContents(ctx, page->obj);
        xobject = pdf_new_xobject(ctx, out, mediabox, fz_identity, resources, contents);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, resources);
        fz_drop_buffer(ctx, contents);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
    return xobject;
}

// The page's annotations and form fields, drawn through the device where the XObject shows the page.
void drawSourceAnnotations(fz_context *ctx, fz_device *dev, fz_page *page, fz_rect content)
{
    const fz_rect bounds = fz_bound_page(ctx, page);
    if (!(bounds.x1 > bounds.x0 && bounds.y1 > bounds.y0))
        return;
    const fz_matrix ctm = fitIntoContent(bounds, content);
    fz_run_page_annots(ctx, page, dev, ctm, nullptr);
    fz_run_page_widgets(ctx, page, dev, ctm, nullptr);
}

// Puts "q <placement> cm /DkSourcePage Do Q" before what the device wrote, and the XObject into the
// page's resources.
fz_buffer *withSourceFirst(fz_context *ctx,
                           pdf_obj *resources,
                           fz_buffer *written,
                           pdf_obj *xobject,
                           fz_matrix m)
{
    pdf_obj *xobjects = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
    if (!xobjects)
        xobjects = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 1);
    pdf_dict_puts(ctx, xobjects, "DkSourcePage", xobject);
    fz_buffer *joined = fz_new_buffer(ctx, fz_buffer_storage(ctx, written, nullptr) + 128);
    fz_try(ctx)
    {
        fz_append_printf(ctx,
                         joined,
                         "q %g %g %g %g %g %g cm /DkSourcePage Do Q\n",
                         m.a,
                         m.b,
                         m.c,
                         m.d,
                         m.e,
                         m.f);
        fz_append_buffer(ctx, joined, written);
    }
    fz_catch(ctx)
    {
        fz_drop_buffer(ctx, joined);
        fz_rethrow(ctx);
    }
    return joined;
}

void strokeFrame(fz_context *ctx, fz_device *dev, fz_rect frame)
{
    fz_path *path = fz_new_path(ctx);
    fz_stroke_state *stroke = nullptr;
    fz_var(stroke);
    fz_try(ctx)
    {
        fz_rectto(ctx, path, frame.x0, frame.y0, frame.x1, frame.y1);
        stroke = fz_new_stroke_state(ctx);
        stroke->linewidth = 1;
        stroke->start_cap = stroke->end_cap = stroke->dash_cap = FZ_LINECAP_SQUARE;
        const float grey = 0.298f;
        fz_stroke_path(ctx,
                       dev,
                       path,
                       stroke,
                       fz_identity,
                       fz_device_gray(ctx),
                       &grey,
                       1,
                       fz_default_color_params);
    }
    fz_always(ctx)
    {
        fz_drop_stroke_state(ctx, stroke);
        fz_drop_path(ctx, path);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

void drawText(fz_context *ctx,
              fz_device *dev,
              fz_font *font,
              const char *utf8,
              fz_rect box,
              bool right,
              float size)
{
    fz_text *text = nullptr;
    fz_var(text);
    fz_try(ctx)
    {
        const fz_matrix unit = fz_scale(size, -size);
        const float advance = fz_measure_string(ctx, font, unit, utf8, 0, 0, FZ_BIDI_LTR, FZ_LANG_UNSET).e;
        const float ascent = fz_font_ascender(ctx, font) * size;
        const float x = right ? box.x1 - advance : box.x0;
        text = fz_new_text(ctx);
        fz_show_string(ctx,
                       text,
                       font,
                       fz_pre_scale(fz_translate(x, box.y0 + ascent), size, -size),
                       utf8,
                       0,
                       0,
                       FZ_BIDI_LTR,
                       FZ_LANG_UNSET);
        clipToRect(ctx, dev, box);
        const float black = 0;
        fz_fill_text(ctx, dev, text, fz_identity, fz_device_gray(ctx), &black, 1, fz_default_color_params);
        fz_pop_clip(ctx, dev);
    }
    fz_always(ctx)
    {
        fz_drop_text(ctx, text);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

struct TextLine {
    QByteArray utf8;
    fz_rect box;
    bool right;
    float size;
};

// Appends one page; false (with MuPDF's message on the context) on failure.
bool composePage(fz_context *ctx,
                 pdf_document *out,
                 fz_font *font,
                 pdf_document *source,
                 pdf_graft_map *map,
                 int index,
                 fz_rect mediabox,
                 fz_rect content,
                 const fz_rect *frame,
                 const QList<TextLine> &texts)
{
    fz_page *page = nullptr;
    fz_device *dev = nullptr;
    pdf_obj *resources = nullptr;
    fz_buffer *contents = nullptr;
    fz_buffer *joined = nullptr;
    pdf_obj *pageObject = nullptr;
    pdf_obj *xobject = nullptr;
    fz_var(page);
    fz_var(dev);
    fz_var(resources);
    fz_var(contents);
    fz_var(joined);
    fz_var(pageObject);
    fz_var(xobject);
    bool ok = true;
    fz_matrix placement = fz_identity;
    fz_try(ctx)
    {
        dev = pdf_page_write(ctx, out, mediabox, &resources, &contents);
        if (source) {
            fz_try(ctx)
            {
                page = fz_load_page(ctx, &source->super, index);
                xobject = sourceAsXObject(ctx,
                                          out,
                                          map,
                                          pdf_page_from_fz_page(ctx, page),
                                          content,
                                          mediabox.y1 - mediabox.y0,
                                          &placement);
                drawSourceAnnotations(ctx, dev, page, content);
            }
            fz_catch(ctx)
            {
                // A page that cannot be read stays empty; the frame and texts are still drawn.
                fz_warn(ctx, "source page not drawn: %s", fz_caught_message(ctx));
            }
        }
        if (frame)
            strokeFrame(ctx, dev, *frame);
        for (const TextLine &line : texts)
            drawText(ctx, dev, font, line.utf8.constData(), line.box, line.right, line.size);
        fz_close_device(ctx, dev);
        fz_buffer *pageContents = contents;
        if (xobject) {
            joined = withSourceFirst(ctx, resources, contents, xobject, placement);
            pageContents = joined;
        }
        pageObject = pdf_add_page(ctx, out, mediabox, 0, resources, pageContents);
        pdf_insert_page(ctx, out, -1, pageObject);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, pageObject);
        pdf_drop_obj(ctx, xobject);
        fz_drop_device(ctx, dev);
        fz_drop_page(ctx, page);
        fz_drop_buffer(ctx, joined);
        fz_drop_buffer(ctx, contents);
        pdf_drop_obj(ctx, resources);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

bool setInfo(fz_context *ctx, pdf_document *doc, const char *title, const char *creator)
{
    bool ok = true;
    pdf_obj *info = nullptr;
    fz_var(info);
    fz_try(ctx)
    {
        info = pdf_new_dict(ctx, doc, 2);
        pdf_dict_put_text_string(ctx, info, PDF_NAME(Title), title);
        pdf_dict_put_text_string(ctx, info, PDF_NAME(Creator), creator);
        pdf_obj *indirect = pdf_add_object(ctx, doc, info);
        pdf_dict_put_drop(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info), indirect);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, info);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

fz_font *loadHelvetica(fz_context *ctx)
{
    fz_font *font = nullptr;
    fz_var(font);
    fz_try(ctx)
    {
        font = fz_new_base14_font(ctx, "Helvetica");
    }
    fz_catch(ctx)
    {
        font = nullptr;
    }
    return font;
}

} // namespace

class PdfComposerPrivate
{
public:
    std::shared_ptr<PdfDocumentCore> core = pdfNewEmptyCore();
    fz_font *font = nullptr;

    // One graft map per source document while its caller holds the source: the pages of a source share its
    // fonts and images, which go into the output once however many of its pages are drawn, also when the
    // source comes back after another. When the composer moves on to another source, the sources that
    // only the composer still holds go with their maps, so that composing many documents one after another
    // keeps only those in hand (and the one drawn last). A source is held with its map, so that the map
    // never meets another document at its address, nor outlives the bytes its document reads.
    struct SourceMap {
        std::shared_ptr<PdfDocumentCore> source;
        pdf_graft_map *map = nullptr;
    };

    std::unordered_map<const PdfDocumentCore *, SourceMap> maps;
    // The source of the page drawn last.
    const PdfDocumentCore *current = nullptr;

    // Throws PdfError(writeFailed) when MuPDF cannot make the map.
    pdf_graft_map *mapFor(fz_context *ctx, const std::shared_ptr<PdfDocumentCore> &source)
    {
        if (source.get() != current) {
            dropMapsOfSourcesLetGo(ctx);
            current = source.get();
        }
        if (const auto found = maps.find(source.get()); found != maps.end())
            return found->second.map;
        pdf_graft_map *map = pdfNewGraftMap(ctx, core->doc());
        if (!map)
            throw PdfError(PdfError::Case::writeFailed, QString::fromUtf8(pdfCaughtMessage(ctx)));
        maps.emplace(source.get(), SourceMap{source, map});
        return map;
    }

    // The maps of the sources no one but the composer holds any more. A source is used by one thread at a
    // time, this one now: no other thread can take it up meanwhile.
    void dropMapsOfSourcesLetGo(fz_context *ctx)
    {
        for (auto it = maps.begin(); it != maps.end();) {
            if (it->second.source.use_count() == 1) {
                pdf_drop_graft_map(ctx, it->second.map);
                it = maps.erase(it);
            } else {
                ++it;
            }
        }
    }

    ~PdfComposerPrivate()
    {
        fz_context *ctx = pdfThreadContext();
        for (const auto &[source, known] : maps)
            pdf_drop_graft_map(ctx, known.map);
        if (font)
            fz_drop_font(ctx, font);
    }
};

PdfComposer::PdfComposer()
    : d(std::make_unique<PdfComposerPrivate>())
{
}

PdfComposer::~PdfComposer() = default;

void PdfComposer::addPage(PdfDocument *source,
                          int index,
                          QSizeF pageSize,
                          const QRectF &content,
                          const std::optional<QRectF> &frame,
                          const QList<PdfComposedText> &texts)
{
    fz_context *ctx = pdfThreadContext();
    if (!d->font && !texts.isEmpty()) {
        d->font = loadHelvetica(ctx);
        if (!d->font)
            throw PdfError(PdfError::Case::writeFailed, QString::fromUtf8(pdfCaughtMessage(ctx)));
    }
    const double height = pageSize.height();
    QList<TextLine> lines;
    for (const PdfComposedText &text : texts)
        lines.append(
            {text.text.toUtf8(), deviceRect(text.box, height), text.alignRight, float(text.fontSize)});
    const fz_rect frameRect = frame ? deviceRect(*frame, height) : fz_empty_rect;
    const bool drawsSource = source && index >= 0 && index < source->pageCount();
    pdf_document *sourceDoc = drawsSource ? source->core()->doc() : nullptr;
    pdf_graft_map *map = drawsSource ? d->mapFor(ctx, source->core()) : nullptr;
    if (!composePage(ctx,
                     d->core->doc(),
                     d->font,
                     sourceDoc,
                     map,
                     index,
                     fz_make_rect(0, 0, float(pageSize.width()), float(height)),
                     deviceRect(content, height),
                     frame ? &frameRect : nullptr,
                     lines))
        throw PdfError(PdfError::Case::writeFailed, QString::fromUtf8(pdfCaughtMessage(ctx)));
    ++d->core->pageCount;
}

void PdfComposer::addBlankPage(QSizeF pageSize)
{
    addPage(nullptr, -1, pageSize, QRectF(), std::nullopt, {});
}

int PdfComposer::pageCount() const
{
    return d->core->pageCount;
}

QByteArray PdfComposer::data(const QString &title, const QString &creator)
{
    fz_context *ctx = pdfThreadContext();
    if (!setInfo(ctx, d->core->doc(), title.toUtf8().constData(), creator.toUtf8().constData()))
        throw PdfError(PdfError::Case::writeFailed, QString::fromUtf8(pdfCaughtMessage(ctx)));
    return pdfWriteCore(*d->core);
}
