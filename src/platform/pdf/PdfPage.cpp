// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfPage.h"

#include "platform/pdf/PdfContextPrivate.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfDocumentPrivate.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfOverlay.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cmath>
#include <optional>
#include <vector>

namespace
{

// These dimensions serve twice: readGeometry() assumes them for a page without a MediaBox array,
// and core() gives them to a blank standalone page.
constexpr float letterWidth = 612;
constexpr float letterHeight = 792;
// The size of the record array in annotations(); a page with more has the rest left out, without
// an error.
constexpr int maxAnnotations = 1024;

struct PageGeometry {
    fz_rect media;     // normalised media box in PDF user space
    int rotate;        // 0, 90, 180 or 270
    fz_matrix pageCtm; // what MuPDF applies when it runs the page: user space to its device space
};

int snapRotation(int rotate)
{
    // The way MuPDF snaps it when it draws, so that what we report and what we draw agree.
    rotate %= 360;
    // The remainder keeps the sign in C++, so -90 stays -90 and becomes 270 here.
    if (rotate < 0)
        rotate += 360;
    // Rounds to the nearest quarter turn: 44 gives 0 and 45 gives 90, while 350 gives 90 * (395 /
    // 90) = 360, which the return below wraps to 0.
    rotate = 90 * ((rotate + 45) / 90);
    return rotate >= 360 ? 0 : rotate;
}

// MuPDF reports errors by a long jump out of fz_try, which skips C++ destructors. The helpers that
// hold an fz_try therefore keep to plain C values and signal failure by their return value; their
// callers throw the PdfError once outside the block.
bool readGeometry(fz_context *ctx, pdf_document *doc, int index, PageGeometry *out)
{
    fz_try(ctx)
    {
        pdf_obj *page = pdf_lookup_page_obj(ctx, doc, index);
        // MediaBox and Rotate may stand on a parent node of the page tree, so a lookup in the
        // page's own dictionary alone would miss them.
        pdf_obj *box = pdf_dict_get_inheritable(ctx, page, PDF_NAME(MediaBox));
        fz_rect media = fz_make_rect(0, 0, letterWidth, letterHeight);
        if (pdf_is_array(ctx, box)) {
            const fz_rect raw = pdf_to_rect(ctx, box);
            // A PDF rectangle may name any two opposite corners: [612 792 0 0] becomes 0, 0, 612,
            // 792. Width and height are thus never negative for the code that uses media.
            media = fz_make_rect(fz_min(raw.x0, raw.x1),
                                 fz_min(raw.y0, raw.y1),
                                 fz_max(raw.x0, raw.x1),
                                 fz_max(raw.y0, raw.y1));
        }
        out->media = media;
        out->rotate = snapRotation(pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate))));
        // Only the matrix is asked for, since media already holds the box that mediaBox() and
        // render() work with.
        pdf_page_obj_transform(ctx, page, nullptr, &out->pageCtm);
    }
    fz_catch(ctx)
    {
        return false;
    }
    return true;
}

int pageObjectNumber(fz_context *ctx, pdf_document *doc, int index)
{
    int number = -1;
    // Assigned inside fz_try and read after it: without fz_var the value could be lost when an
    // error jumps out.
    fz_var(number);
    fz_try(ctx)
    {
        pdf_obj *page = pdf_lookup_page_obj(ctx, doc, index);
        number = pdf_is_indirect(ctx, page) ? pdf_to_num(ctx, page) : -1;
    }
    fz_catch(ctx)
    {
        return -1;
    }
    return number;
}

bool writeRotation(fz_context *ctx, pdf_document *doc, int index, int rotate)
{
    fz_try(ctx)
    {
        // Written to the page's own dictionary, where it takes precedence over a Rotate inherited
        // from the page tree and leaves sibling pages as they are.
        pdf_dict_put_int(ctx, pdf_lookup_page_obj(ctx, doc, index), PDF_NAME(Rotate), rotate);
    }
    fz_catch(ctx)
    {
        return false;
    }
    return true;
}

// The caller owns the returned reference; load() hands it to a LoadedPage at once.
pdf_page *loadPage(fz_context *ctx, pdf_document *doc, int index)
{
    pdf_page *page = nullptr;
    fz_var(page);
    fz_try(ctx)
    {
        page = pdf_load_page(ctx, doc, index);
    }
    fz_catch(ctx)
    {
        return nullptr;
    }
    return page;
}

// The result is in the space that PageGeometry::pageCtm leads to, as no further matrix is applied.
// The caller drops it with fz_drop_stext_page.
fz_stext_page *readText(fz_context *ctx, pdf_page *page)
{
    fz_stext_page *text = nullptr;
    fz_var(text);
    fz_try(ctx)
    {
        text = fz_new_stext_page_from_page(ctx, &page->super, nullptr);
    }
    fz_catch(ctx)
    {
        return nullptr;
    }
    return text;
}

// The page's structured text through ctm (on top of the page's own transform); nullptr on failure.
fz_stext_page *readTextThrough(fz_context *ctx, pdf_page *page, fz_matrix ctm)
{
    fz_stext_page *text = nullptr;
    fz_device *device = nullptr;
    fz_var(text);
    fz_var(device);
    fz_try(ctx)
    {
        // The bounds go through the same ctm as the content run below, so that both share one
        // space.
        text = fz_new_stext_page(ctx, fz_transform_rect(fz_bound_page(ctx, &page->super), ctm));
        device = fz_new_stext_device(ctx, text, nullptr);
        fz_run_page(ctx, &page->super, device, ctm, nullptr);
        // Closing lets the device finish what it still holds and may fail, so it belongs inside
        // the try; the drop in fz_always only releases it.
        fz_close_device(ctx, device);
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, device);
    }
    fz_catch(ctx)
    {
        // The page may be partly filled when the run fails, so it is given up here; a null pointer
        // is ignored.
        fz_drop_stext_page(ctx, text);
        return nullptr;
    }
    return text;
}

// Fills quads and, when text is given, the copied text (to be freed with fz_free); -1 on failure.
int readSelection(fz_context *ctx,
                  fz_stext_page *page,
                  fz_point a,
                  fz_point b,
                  fz_quad *quads,
                  int max,
                  char **text)
{
    int count = 0;
    fz_var(count);
    fz_try(ctx)
    {
        // At most max quads are stored and counted. The copied text has no such limit, so a very
        // long selection keeps its whole text but not all its boxes.
        count = fz_highlight_selection(ctx, page, a, b, quads, max);
        if (text)
            *text = fz_copy_selection(ctx, page, a, b, 0);
    }
    fz_catch(ctx)
    {
        return -1;
    }
    return count;
}

// Returns the number of quads, not of occurrences, or -1 on failure. marks runs parallel to quads,
// so both need room for max entries; needle is UTF-8.
int searchText(fz_context *ctx, fz_stext_page *page, const char *needle, int *marks, fz_quad *quads, int max)
{
    int count = 0;
    fz_var(count);
    fz_try(ctx)
    {
        count = fz_search_stext_page(ctx, page, needle, marks, quads, max);
    }
    fz_catch(ctx)
    {
        return -1;
    }
    return count;
}

// Holds bare pointers so that the loop in readAnnotations() creates no Qt strings, whose
// destructors an error jump would skip.
struct AnnotationRecord {
    const char *subtype;
    fz_rect rect;
    const char *contents;
};

// Fills records with pointers into the page's objects (valid while the page is loaded); -1 on failure.
int readAnnotations(fz_context *ctx, pdf_page *page, AnnotationRecord *records, int capacity)
{
    int count = 0;
    fz_var(count);
    fz_try(ctx)
    {
        for (pdf_annot *annot = pdf_first_annot(ctx, page); annot && count < capacity;
             annot = pdf_next_annot(ctx, annot)) {
            pdf_obj *obj = pdf_annot_obj(ctx, annot);
            records[count].subtype = pdf_to_name(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Subtype)));
            records[count].rect = pdf_to_rect(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Rect)));
            records[count].contents = pdf_annot_contents(ctx, annot);
            ++count;
        }
    }
    fz_catch(ctx)
    {
        return -1;
    }
    return count;
}

// Draws straight into samples, which stays the caller's: the pixmap only wraps it, and dropping
// the pixmap does not free it. samples must hold stride * height bytes.
bool drawPage(fz_context *ctx,
              pdf_page *page,
              int withAnnotations,
              fz_matrix ctm,
              int width,
              int height,
              int stride,
              unsigned char *samples)
{
    fz_pixmap *pixmap = nullptr;
    fz_device *device = nullptr;
    fz_var(pixmap);
    fz_var(device);
    // Needs no fz_var, being changed only in fz_catch, after the jump.
    bool ok = true;
    fz_try(ctx)
    {
        // RGB plus one alpha channel makes four bytes per pixel in the order R, G, B, A, matching
        // the QImage::Format_RGBA8888 that render() passes in.
        pixmap = fz_new_pixmap_with_data(ctx, fz_device_rgb(ctx), width, height, nullptr, 1, stride, samples);
        // Sets alpha to 255 as well as the colours, which makes the background opaque white and
        // replaces whatever the buffer held.
        fz_clear_pixmap_with_value(ctx, pixmap, 255);
        // The device gets the identity because ctm is already given to the run call; passing it in
        // both places would apply it twice.
        device = fz_new_draw_device(ctx, fz_identity, pixmap);
        if (withAnnotations)
            fz_run_page(ctx, &page->super, device, ctm, nullptr);
        else
            fz_run_page_contents(ctx, &page->super, device, ctm, nullptr);
        fz_close_device(ctx, device);
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, device);
        fz_drop_pixmap(ctx, pixmap);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}

// Drops the loaded page when the scope ends; dropping never throws.
class LoadedPage
{
public:
    LoadedPage(fz_context *context, pdf_page *loaded)
        : ctx(context)
        , page(loaded)
    {
    }

    ~LoadedPage() { fz_drop_page(ctx, &page->super); }

    // A copy would drop the same page reference a second time.
    LoadedPage(const LoadedPage &) = delete;
    LoadedPage &operator=(const LoadedPage &) = delete;

    fz_context *const ctx;
    pdf_page *const page;
};

// Expects ordered corners, as reversed ones would give a negative size. Boxes from
// fz_transform_rect come out ordered even when the matrix flips y.
QRectF toQRect(fz_rect rect)
{
    return QRectF(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
}

PageGeometry geometryOf(PdfDocumentCore &core, int index)
{
    PageGeometry geometry{};
    if (!readGeometry(pdfThreadContext(), core.doc(), index, &geometry))
        throw PdfError(PdfError::Case::damaged, pdfCaughtDetail());
    return geometry;
}

LoadedPage load(PdfDocumentCore &core, int index)
{
    fz_context *ctx = pdfThreadContext();
    pdf_page *page = loadPage(ctx, core.doc(), index);
    if (!page)
        throw PdfError(PdfError::Case::damaged, pdfCaughtDetail());
    // Built directly in the caller's variable, which is why a type with deleted copying can be
    // returned; keep it a temporary rather than a named local.
    return LoadedPage{ctx, page};
}

// A loaded page with its structured text; throws PdfError::damaged when the content cannot be read.
// MuPDF's own device space is turned by the page's rotation (y down, crop box at the origin). Selecting
// runs upright instead, in the unturned page flipped to y down: MuPDF picks the characters between two
// points by comparing them along the device's x axis, which runs backwards through a turned page's lines.
class StructuredText
{
public:
    enum class Space { device, upright };

    // For upright, the matrix first undoes pageCtm, because fz_run_page applies the page's own
    // transform before the one it is given, and then flips y. A point at (100, 700) in user space
    // thus lands at (100, -700).
    StructuredText(PdfDocumentCore &core, int index, Space space = Space::device)
        : geometry(geometryOf(core, index))
        , page(load(core, index))
        , toDevice(space == Space::device ? geometry.pageCtm : fz_scale(1, -1))
        , text(space == Space::device
                   ? readText(page.ctx, page.page)
                   : readTextThrough(page.ctx,
                                     page.page,
                                     fz_concat(fz_invert_matrix(geometry.pageCtm), toDevice)))
    {
        // The destructor does not run when the constructor throws, but the finished page member is
        // still released, and there is no text to drop.
        if (!text)
            throw PdfError(PdfError::Case::damaged, pdfCaughtDetail());
    }

    // The destructor body runs before the members are destroyed, so the text goes while page and
    // its context still exist.
    ~StructuredText() { fz_drop_stext_page(page.ctx, text); }

    StructuredText(const StructuredText &) = delete;
    StructuredText &operator=(const StructuredText &) = delete;

    // From the text's space back to the page's own user space, which callers measure against.
    fz_matrix toUser() const { return fz_invert_matrix(toDevice); }

    // The order of these members matters: they are initialised as declared, and text is built from
    // the three before it.
    const PageGeometry geometry;
    const LoadedPage page;
    const fz_matrix toDevice; // user space to the text's space
    fz_stext_page *const text;
};

// Keeps text and bounds the same length, one box per UTF-16 unit, so that an index into the text
// is also an index into the bounds.
void appendCodePoint(QString &text, QList<QRectF> &bounds, int c, const QRectF &box)
{
    // Surrogates and values outside Unicode cannot stand as characters of their own, so the
    // replacement character takes their place; a zero is treated likewise below.
    char32_t codePoint = c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? U'\uFFFD' : char32_t(c);
    if (codePoint == 0)
        codePoint = U'\uFFFD';
    // A character above U+FFFF takes two units: U+1F600 adds two to text and its box twice to
    // bounds.
    const QString units = QString::fromUcs4(&codePoint, 1);
    text += units;
    for (qsizetype i = 0; i < units.size(); ++i)
        bounds.append(box);
}

} // namespace

PdfPage::PdfPage() = default;

PdfPage::PdfPage(const QByteArray &encodedImage, QSizeF pointSize)
    : m_core(pdfNewImagePageCore(encodedImage, pointSize.width(), pointSize.height()))
{
}

PdfPage::~PdfPage() = default;

// Even const methods may create the core here, hence the mutable member. It is made once and kept,
// so a rotation set on a standalone page is still there for later calls.
PdfDocumentCore &PdfPage::core() const
{
    if (!m_core)
        m_core = pdfNewBlankPageCore(letterWidth, letterHeight);
    return *m_core;
}

int PdfPage::pageObjectKey() const
{
    return pageObjectNumber(pdfThreadContext(), core().doc(), m_index);
}

QRectF PdfPage::mediaBox() const
{
    return toQRect(geometryOf(core(), m_index).media);
}

int PdfPage::rotation() const
{
    return geometryOf(core(), m_index).rotate;
}

void PdfPage::setRotation(int degrees)
{
    if (!writeRotation(pdfThreadContext(), core().doc(), m_index, snapRotation(degrees)))
        throw PdfError(PdfError::Case::damaged, pdfCaughtDetail());
}

QList<PdfAnnotation> PdfPage::annotations() const
{
    // Must outlive the loop below, because the records point into the page's objects until
    // QString::fromUtf8 copies their strings.
    const LoadedPage page = load(core(), m_index);
    AnnotationRecord records[maxAnnotations];
    const int count = readAnnotations(page.ctx, page.page, records, maxAnnotations);
    if (count < 0)
        throw PdfError(PdfError::Case::damaged, pdfCaughtDetail());
    QList<PdfAnnotation> annotations;
    annotations.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Orders the corners as the rectangle is built: 200, 300, 100, 250 becomes x 100, y 250,
        // width 100, height 50.
        const fz_rect r = records[i].rect;
        annotations.append(PdfAnnotation{
            QString::fromUtf8(records[i].subtype),
            QRectF(fz_min(r.x0, r.x1), fz_min(r.y0, r.y1), std::fabs(r.x1 - r.x0), std::fabs(r.y1 - r.y0)),
            QString::fromUtf8(records[i].contents ? records[i].contents : ""),
        });
    }
    return annotations;
}

PdfTextLayer PdfPage::textLayer() const
{
    const StructuredText stext(core(), m_index);
    const fz_matrix toUser = stext.toUser();
    QString text;
    QList<QRectF> unitBounds;
    QList<PdfTextLine> lines;
    for (fz_stext_block *block = stext.text->first_block; block; block = block->next) {
        // The union member u.t is valid for text blocks only; an image block read through it would
        // yield garbage pointers.
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line *line = block->u.t.first_line; line; line = line->next) {
            const qsizetype start = text.size();
            for (fz_stext_char *ch = line->first_char; ch; ch = ch->next) {
                const fz_rect box = fz_transform_rect(fz_rect_from_quad(ch->quad), toUser);
                appendCodePoint(text, unitBounds, ch->c, toQRect(box));
            }
            // Taken before the line break is added, so the line's own text does not include it.
            lines.append(PdfTextLine{text.mid(start), toQRect(fz_transform_rect(line->bbox, toUser))});
            text += QLatin1Char('\n');
            // The line break gets an empty box to keep both lists in step: a line "ab" adds three
            // units and three boxes.
            unitBounds.append(QRectF());
        }
    }
    return PdfTextLayer(std::move(text), std::move(unitBounds), std::move(lines));
}

PdfTextSelection PdfPage::textSelection(QPointF from, QPointF to) const
{
    constexpr int maxQuads = 4096;
    const StructuredText stext(core(), m_index, StructuredText::Space::upright);
    // The points must go through the same matrix that the text was extracted with, or they would
    // be compared in different spaces.
    const fz_point a = fz_transform_point(fz_make_point(float(from.x()), float(from.y())), stext.toDevice);
    const fz_point b = fz_transform_point(fz_make_point(float(to.x()), float(to.y())), stext.toDevice);
    std::vector<fz_quad> quads(maxQuads);
    char *copied = nullptr;
    const int count = readSelection(stext.page.ctx, stext.text, a, b, quads.data(), maxQuads, &copied);
    // copied is still null here, since it is assigned by the last call that can fail, so there is
    // nothing to free.
    if (count < 0)
        throw PdfError(PdfError::Case::damaged, pdfCaughtDetail());
    PdfTextSelection selection;
    selection.text = QString::fromUtf8(copied ? copied : "");
    // The string comes from MuPDF's allocator and has to go back to it, after the QString has
    // taken its copy.
    fz_free(stext.page.ctx, copied);
    const fz_matrix toUser = stext.toUser();
    for (int i = 0; i < count; ++i)
        selection.boxes.append(toQRect(fz_transform_rect(fz_rect_from_quad(quads[i]), toUser)));
    return selection;
}

QList<QList<QRectF>> PdfPage::findText(const QString &needle, int maxHits) const
{
    QList<QList<QRectF>> hits;
    // Returns before the page is loaded, and keeps a negative maxHits from turning into a huge
    // vector size.
    if (needle.isEmpty() || maxHits < 1)
        return hits;
    const StructuredText stext(core(), m_index);
    std::vector<fz_quad> quads(static_cast<size_t>(maxHits));
    std::vector<int> marks(static_cast<size_t>(maxHits));
    const QByteArray utf8 = needle.toUtf8();
    const int count =
        searchText(stext.page.ctx, stext.text, utf8.constData(), marks.data(), quads.data(), maxHits);
    if (count < 0)
        throw PdfError(PdfError::Case::damaged, pdfCaughtDetail());
    const fz_matrix toUser = stext.toUser();
    for (int i = 0; i < count; ++i) {
        // A set mark starts a new occurrence; the quads after it until the next mark continue it.
        if (marks[size_t(i)] || hits.isEmpty())
            hits.append(QList<QRectF>());
        // last() is valid because the first quad opens a list even if its mark is not set. Marks
        // 1, 0, 1 give two occurrences, the first with two boxes and the second with one.
        hits.last().append(toQRect(fz_transform_rect(fz_rect_from_quad(quads[size_t(i)]), toUser)));
    }
    return hits;
}

QImage PdfPage::render(QSize pixelSize, Annotations annotations, Overlay overlay) const
{
    // Widened to 64 bits so that the product cannot overflow: 100000 x 100000 is compared as
    // 10,000,000,000 and refused.
    const qint64 width = pixelSize.width();
    const qint64 height = pixelSize.height();
    if (width < 1 || height < 1 || width * height > maxRasterPixels)
        throw PdfError(PdfError::Case::tooLarge,
                       QStringLiteral("%1 x %2 pixels").arg(pixelSize.width()).arg(pixelSize.height()));
    const PageGeometry geometry = geometryOf(core(), m_index);
    const fz_rect media = geometry.media;
    // Written as a negated comparison so that a NaN side fails too; an infinite one is caught by
    // isfinite. Both sides are divisors further down.
    if (!(media.x1 - media.x0 > 0 && media.y1 - media.y0 > 0) || !std::isfinite(media.x1 - media.x0)
        || !std::isfinite(media.y1 - media.y0))
        throw PdfError(PdfError::Case::renderFailed, QStringLiteral("empty media box"));

    // The media box (not the crop box MuPDF would use), turned by the rotation and stretched over the
    // pixels. fz_run_page applies the page's own transform first, so that one is undone before ours.
    fz_matrix mediaCtm = fz_pre_rotate(fz_scale(1, -1), float(-geometry.rotate));
    const fz_rect turned = fz_transform_rect(media, mediaCtm);
    // Moves the turned box to the origin. An unrotated Letter page spans y from -792 to 0 after
    // the flip and is shifted down by 792, which puts its top left corner at (0, 0).
    mediaCtm = fz_concat(mediaCtm, fz_translate(-turned.x0, -turned.y0));
    // Each axis has its own factor, so a pixelSize of other proportions distorts the page. The
    // sides are those after turning: Letter at 90 degrees is 792 wide and 612 high.
    const float scaleX = float(width) / (turned.x1 - turned.x0);
    const float scaleY = float(height) / (turned.y1 - turned.y0);
    const fz_matrix ctm =
        fz_concat(fz_invert_matrix(geometry.pageCtm), fz_concat(mediaCtm, fz_scale(scaleX, scaleY)));

    QImage image(int(width), int(height), QImage::Format_RGBA8888);
    if (image.isNull())
        throw PdfError(PdfError::Case::tooLarge, QStringLiteral("out of memory"));
    // Declared before page so that it is destroyed after it: the overlay stays applied from before
    // the page is loaded until the drawing is done and the page dropped.
    std::optional<PdfAppliedOverlay> applied;
    if (overlay == Overlay::drawn && m_overlay)
        applied.emplace(core(), m_index, *m_overlay);
    const LoadedPage page = load(core(), m_index);
    if (!drawPage(page.ctx,
                  page.page,
                  annotations == Annotations::drawn,
                  ctm,
                  int(width),
                  int(height),
                  int(image.bytesPerLine()),
                  image.bits()))
        throw PdfError(PdfError::Case::renderFailed, pdfCaughtDetail());
    return image;
}

// Keeps a copy, so later changes to the caller's object have no effect. The page lets go of the
// former overlay here, so do not hold a pointer from overlay() across this call.
void PdfPage::setOverlay(const PdfOverlay &overlay)
{
    m_overlay = std::make_shared<const PdfOverlay>(overlay);
}

// Grafts the page into a fresh core at index 0 and writes that core. m_overlay is not handed on,
// and a standalone page without a core gets its blank one first.
QByteArray PdfPage::singlePageData() const
{
    auto single = pdfNewEmptyCore();
    pdfGraftPage(*single, 0, core(), m_index);
    return pdfWriteCore(*single);
}
