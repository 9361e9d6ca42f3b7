// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfOverlay.h"

#include "platform/pdf/PdfContextPrivate.h"
#include "platform/pdf/PdfDocumentPrivate.h"
#include "platform/pdf/PdfError.h"

#include <QByteArray>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cmath>
#include <map>
#include <mutex>
#include <vector>

// The invisible words use a Type0 font (Identity-H) over DejaVu Sans's glyph numbers with a ToUnicode map
// of the glyphs a page uses, so that any character a recogniser reads stays searchable. Text drawn in
// render mode 3 needs no glyph programs, so the font is described (widths, ascent, descent) but not
// embedded: embedding DejaVu whole would add about 750 KB to every page that has a text layer. Characters
// DejaVu lacks get character ids above its glyphs, mapped to their text all the same.
namespace
{

// Turns recorded drawing operations into a PDF content stream with its fonts, and puts it over a
// page for as long as an object lives. PdfOverlay's methods only append operations; overlayBytes()
// replays them in order and collects the glyphs used; writeOverlay() adds streams and fonts to the
// page and hands out the entries it replaces. PdfAppliedOverlay holds those entries for putting
// back. Everything that builds C++ data runs before the MuPDF calls that change the page, because
// MuPDF reports errors by a long jump that runs no destructors.
constexpr const char *textFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};
constexpr const char *textFontName = "DejaVuSans";
constexpr const char *textResource = "DKOcrText";
constexpr const char *boldResource = "DKMarkBold";
constexpr const char *overlayMark = "DKOverlay";
// Ids are written as four hex digits, so 60000 ... 65535 leaves room for 5536 different characters
// that the font lacks.
constexpr int firstSpareCid = 60000; // above DejaVu's glyphs, below the two-byte limit

struct OverlayFonts {
    fz_font *text = nullptr;
    fz_font *bold = nullptr;
    // Readers that do not have the font (MuPDF among them) put a Helvetica in its place and measure the
    // height of the words with that one's ascent and descent; the layer is laid out with them too, and
    // the font descriptor declares them, so that found boxes match what extraction gives back.
    fz_font *substitute = nullptr;
};

// Gives null instead of an error when the file is missing or unreadable, so that the caller can go
// on to the next path.
fz_font *loadFontFile(fz_context *ctx, const char *path)
{
    fz_font *font = nullptr;
    // Without fz_var, a value assigned inside fz_try may be lost from its register when an error
    // jumps out.
    fz_var(font);
    fz_try(ctx)
    {
        font = fz_new_font_from_file(ctx, nullptr, path, 0, 0);
    }
    fz_catch(ctx)
    {
        // Returning is allowed here but not inside fz_try, where it would leave MuPDF's stack of
        // error handlers unbalanced.
        return nullptr;
    }
    return font;
}

fz_font *loadBase14(fz_context *ctx, const char *name)
{
    fz_font *font = nullptr;
    fz_var(font);
    fz_try(ctx)
    {
        font = fz_new_base14_font(ctx, name);
    }
    fz_catch(ctx)
    {
        return nullptr;
    }
    return font;
}

// Loaded once and kept for the life of the process; MuPDF fonts may be used from any thread's context.
const OverlayFonts &overlayFonts()
{
    static OverlayFonts fonts;
    static std::once_flag once;
    // If pdfThreadContext() throws, the flag stays unset and the next caller tries again. A font
    // that fails to load does not throw: it stays null and is not tried again.
    std::call_once(once, [] {
        fz_context *ctx = pdfThreadContext();
        for (const char *path : textFontPaths) {
            if (!fonts.text)
                fonts.text = loadFontFile(ctx, path);
        }
        if (!fonts.text) // without DejaVu the glyph numbers and widths are Helvetica's
            fonts.text = loadBase14(ctx, "Helvetica");
        fonts.bold = loadBase14(ctx, "Helvetica-Bold");
        fonts.substitute = loadBase14(ctx, "Helvetica");
    });
    // Checked outside call_once so that each later call reports a missing font too, not only the
    // one that did the loading.
    if (!fonts.text || !fonts.bold || !fonts.substitute)
        throw PdfError(PdfError::Case::writeFailed, QStringLiteral("no overlay font"));
    return fonts;
}

// Gives 0 for a character the font has no glyph for, which cidFor() relies on.
int glyphOf(fz_font *font, int unicode)
{
    return fz_encode_character(pdfThreadContext(), font, unicode);
}

// Widths in thousandths of the font size, as the font's W array gives them to readers.
int glyphWidth(fz_font *font, int glyph)
{
    // Rounded, not cut: an advance of 0.6348 gives 635.
    return int(std::lround(fz_advance_glyph(pdfThreadContext(), font, glyph, 0) * 1000));
}

// The code of a character in WinAnsiEncoding, always 1 ... 255 so that it fits two hex digits.
// ASCII stands for itself, the euro sign U+20AC becomes 128, and whatever the encoding lacks,
// U+0000 included, becomes a question mark.
int winAnsiCode(char32_t unicode)
{
    const int code = unicode < 128 ? int(unicode) : fz_windows_1252_from_unicode(int(unicode));
    return code > 0 ? code : '?';
}

// Writes a number as PDF syntax allows it, which has no exponents, infinities or NaN.
QByteArray number(double value)
{
    if (!std::isfinite(value))
        value = 0;
    QByteArray text = QByteArray::number(value, 'f', 4);
    // The test for a point keeps the zeros of whole numbers: 100.0000 shrinks to 100. and then
    // 100, where the loop stops. 12.5000 becomes 12.5.
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    // A tiny negative value such as -0.00001 is rounded to -0.0000 and arrives here as -0.
    return text == "-0" ? QByteArray("0") : text;
}

QByteArray colorOperands(const QColor &color)
{
    // Colours given as HSV or CMYK are converted first, since the operators that follow these
    // operands take RGB.
    const QColor rgb = color.toRgb();
    return number(rgb.redF()) + ' ' + number(rgb.greenF()) + ' ' + number(rgb.blueF());
}

QByteArray pathOperators(const QPainterPath &path)
{
    QByteArray ops;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            ops += number(e.x) + ' ' + number(e.y) + " m\n";
        } else if (e.isLineTo()) {
            ops += number(e.x) + ' ' + number(e.y) + " l\n";
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            // Qt stores a curve as three elements: the first control point, the second, and the
            // end point. The check on i + 2 skips a curve whose points are not all there.
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            ops += number(e.x) + ' ' + number(e.y) + ' ' + number(c2.x) + ' ' + number(c2.y) + ' '
                   + number(end.x) + ' ' + number(end.y) + " c\n";
            // Together with the loop's own step this moves past all three elements; otherwise the
            // two data points would be looked at again.
            i += 2;
        }
    }
    return ops + "h\n";
}

// The glyphs the invisible words use: character id -> width and text.
struct UsedGlyph {
    int width = 1000;
    QString text;
};

// What one text font has to describe. The glyphs are sorted by character id, which puts the W
// array and the ToUnicode map in ascending order; spareCids gives a missing character the same id
// each time it occurs.
struct TextFontUse {
    std::map<int, UsedGlyph> glyphs;
    std::map<char32_t, int> spareCids;
};

// Finds the character id to write for a character and notes its width and text in use. Characters
// the font has are their own glyph number; the others are numbered upwards from firstSpareCid in
// the order they turn up, the first 60000, the second 60001.
int cidFor(TextFontUse &use, fz_font *font, char32_t unicode)
{
    int cid = glyphOf(font, int(unicode));
    if (cid <= 0) {
        auto found = use.spareCids.find(unicode);
        if (found == use.spareCids.end())
            found = use.spareCids.emplace(unicode, firstSpareCid + int(use.spareCids.size())).first;
        cid = found->second;
        // Beyond two bytes there are no ids left. The character then falls back to glyph 0 and is
        // not entered in the map.
        if (cid > 0xFFFF)
            return 0;
        use.glyphs.try_emplace(cid, UsedGlyph{1000, QString::fromUcs4(&unicode, 1)});
        return cid;
    }
    // When two characters share a glyph, the first one met keeps its text, as an id can have only
    // one entry.
    use.glyphs.try_emplace(cid, UsedGlyph{glyphWidth(font, cid), QString::fromUcs4(&unicode, 1)});
    return cid;
}

// A ToUnicode map wants UTF-16 units of four digits each, so a character beyond U+FFFF gives two:
// U+1F600 becomes D83DDE00.
QByteArray hexUnits(const QString &text)
{
    QByteArray hex;
    for (const QChar unit : text)
        hex += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

QByteArray toUnicodeCMap(const TextFontUse &use)
{
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto it = use.glyphs.begin();
    while (it != use.glyphs.end()) {
        // The count stands before the entries, so a block is collected first and written once its
        // size is known. A block holds at most 100 entries, the limit for bfchar: 250 glyphs make
        // blocks of 100, 100 and 50.
        QByteArray block;
        int count = 0;
        for (; it != use.glyphs.end() && count < 100; ++it, ++count) {
            block += '<' + QByteArray::number(it->first, 16).rightJustified(4, '0').toUpper() + "> <"
                     + hexUnits(it->second.text) + ">\n";
        }
        cmap += QByteArray::number(count) + " beginbfchar\n" + block + "endbfchar\n";
    }
    return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// Character id and width, by turns, for the font's W array.
std::vector<int> widthPairs(const TextFontUse &use)
{
    std::vector<int> pairs;
    for (const auto &[cid, glyph] : use.glyphs) {
        pairs.push_back(cid);
        pairs.push_back(glyph.width);
    }
    return pairs;
}

// All that writeOverlay() needs, worked out beforehand. widths points into widthStorage and is
// still null when overlayBytes() returns: the owner sets it once the struct is in its final place,
// because a copy would have storage of its own.
struct OverlayBytes {
    QByteArray content;
    QByteArray toUnicode;
    std::vector<int> widthStorage;
    const int *widths = nullptr;
    size_t widthCount = 0; // pairs
    bool usesText = false;
    bool usesBold = false;
    int ascent = 0;
    int descent = 0;
};

// What the operations come to: the content stream and what its fonts must say.
OverlayBytes overlayBytes(const PdfOverlay &overlay)
{
    // Throws when a font is missing, before any page has been touched.
    const OverlayFonts &fonts = overlayFonts();
    OverlayBytes bytes;
    TextFontUse use;
    for (const PdfOverlay::Operation &operation : overlay.operations()) {
        if (std::holds_alternative<PdfOverlay::Save>(operation)) {
            bytes.content += "q\n";
        } else if (std::holds_alternative<PdfOverlay::Restore>(operation)) {
            bytes.content += "Q\n";
        } else if (const auto *concat = std::get_if<PdfOverlay::Concat>(&operation)) {
            // The order matches the six operands of cm; both Qt and PDF multiply row vectors from
            // the left, so nothing needs transposing.
            const QTransform &t = concat->transform;
            bytes.content += number(t.m11()) + ' ' + number(t.m12()) + ' ' + number(t.m21()) + ' '
                             + number(t.m22()) + ' ' + number(t.dx()) + ' ' + number(t.dy()) + " cm\n";
        } else if (const auto *path = std::get_if<PdfOverlay::PathFill>(&operation)) {
            // PDF keeps separate colours for stroking (RG) and filling (rg), so each branch sets
            // the one its painting operator uses.
            if (path->stroke) {
                bytes.content += colorOperands(path->color) + " RG " + number(path->lineWidth) + " w\n"
                                 + pathOperators(path->path) + "S\n";
            } else {
                bytes.content += colorOperands(path->color) + " rg\n" + pathOperators(path->path) + "f\n";
            }
        } else if (const auto *text = std::get_if<PdfOverlay::Text>(&operation)) {
            QByteArray codes;
            // The text font reads two bytes for each character, the bold one a single byte, hence
            // four hex digits here and two below. Without the padding, readers would split the
            // string in the wrong places.
            if (text->font == PdfOverlay::Font::text) {
                bytes.usesText = true;
                for (const char32_t c : text->text.toUcs4())
                    codes += QByteArray::number(cidFor(use, fonts.text, c), 16).rightJustified(4, '0');
            } else {
                bytes.usesBold = true;
                for (const char32_t c : text->text.toUcs4())
                    codes += QByteArray::number(winAnsiCode(c), 16).rightJustified(2, '0');
            }
            // The render mode outlives ET, so visible text has to set mode 0 again or it would
            // stay invisible after a hidden word. The horizontal scale is written each time for
            // the same reason.
            const QByteArray mode = text->invisible ? QByteArray("3 Tr\n")
                                                    : QByteArray(colorOperands(text->color) + " rg 0 Tr\n");
            bytes.content += "BT\n/"
                             + QByteArray(text->font == PdfOverlay::Font::text ? textResource : boldResource)
                             + ' ' + number(text->size) + " Tf\n" + mode + number(text->horizontalScale)
                             + " Tz\n1 0 0 1 " + number(text->origin.x()) + ' ' + number(text->origin.y())
                             + " Tm\n<" + codes.toUpper() + "> Tj\nET\n";
        }
    }
    // Must come after the loop, which fills use as it encodes the text.
    bytes.toUnicode = toUnicodeCMap(use);
    bytes.widthStorage = widthPairs(use);
    bytes.widthCount = bytes.widthStorage.size() / 2;
    bytes.ascent = int(std::lround(PdfOverlay::ascent(PdfOverlay::Font::text) * 1000));
    bytes.descent = int(std::lround(PdfOverlay::descent(PdfOverlay::Font::text) * 1000));
    return bytes;
}

// Adds an uncompressed stream and returns a reference that the caller must drop. With mark set,
// the dictionary carries the key by which isOverlayStream() knows the stream again. The data is
// copied. Errors are thrown the MuPDF way, so a call belongs inside an fz_try.
pdf_obj *addStream(fz_context *ctx, pdf_document *doc, const char *data, size_t length, int mark)
{
    fz_buffer *buffer =
        fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(data), length);
    pdf_obj *dict = nullptr;
    pdf_obj *ref = nullptr;
    fz_var(dict);
    fz_try(ctx)
    {
        dict = pdf_new_dict(ctx, doc, 2);
        if (mark)
            pdf_dict_puts(ctx, dict, overlayMark, PDF_TRUE);
        ref = pdf_add_stream(ctx, doc, buffer, dict, 0);
    }
    fz_always(ctx)
    {
        // Runs on success and on failure alike; the document holds its own references to what was
        // added.
        pdf_drop_obj(ctx, dict);
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
    return ref;
}

// Builds the objects a composite font consists of: the Type0 font, its one descendant
// CIDFontType2, the descriptor and the ToUnicode stream. bytes->widths must be set already. The
// caller owns the returned reference; errors are rethrown for its fz_try.
pdf_obj *addTextFont(fz_context *ctx, pdf_document *doc, const OverlayBytes *bytes)
{
    pdf_obj *font = pdf_add_new_dict(ctx, doc, 6);
    pdf_obj *cid = nullptr;
    pdf_obj *descriptor = nullptr;
    pdf_obj *widths = nullptr;
    pdf_obj *toUnicode = nullptr;
    fz_var(cid);
    fz_var(descriptor);
    fz_var(widths);
    fz_var(toUnicode);
    fz_try(ctx)
    {
        descriptor = pdf_add_new_dict(ctx, doc, 8);
        pdf_dict_put(ctx, descriptor, PDF_NAME(Type), PDF_NAME(FontDescriptor));
        pdf_dict_put_name(ctx, descriptor, PDF_NAME(FontName), textFontName);
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(Flags), 32);
        pdf_dict_put_rect(ctx, descriptor, PDF_NAME(FontBBox), fz_make_rect(-1021, -463, 1793, 1232));
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(ItalicAngle), 0);
        // These come from the substitute font, the same numbers with which invisibleText() sizes
        // its words.
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(Ascent), bytes->ascent);
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(Descent), bytes->descent);
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(CapHeight), 729);
        pdf_dict_put_int(ctx, descriptor, PDF_NAME(StemV), 80);

        cid = pdf_add_new_dict(ctx, doc, 8);
        pdf_dict_put(ctx, cid, PDF_NAME(Type), PDF_NAME(Font));
        pdf_dict_put(ctx, cid, PDF_NAME(Subtype), PDF_NAME(CIDFontType2));
        pdf_dict_put_name(ctx, cid, PDF_NAME(BaseFont), textFontName);
        // The put and push calls that create an object return it borrowed from its parent, so
        // info, one and descendants are not dropped below.
        pdf_obj *info = pdf_dict_put_dict(ctx, cid, PDF_NAME(CIDSystemInfo), 3);
        pdf_dict_put_string(ctx, info, PDF_NAME(Registry), "Adobe", 5);
        pdf_dict_put_string(ctx, info, PDF_NAME(Ordering), "Identity", 8);
        pdf_dict_put_int(ctx, info, PDF_NAME(Supplement), 0);
        pdf_dict_put(ctx, cid, PDF_NAME(FontDescriptor), descriptor);
        pdf_dict_put(ctx, cid, PDF_NAME(CIDToGIDMap), PDF_NAME(Identity));
        // The width of ids not listed in W, and the same as that of spare characters, so glyph 0
        // written for want of an id also counts 1000.
        pdf_dict_put_int(ctx, cid, PDF_NAME(DW), 1000);
        widths = pdf_new_array(ctx, doc, bytes->widthCount * 2);
        // Each glyph becomes an id followed by an array of one width: the pair 60000, 1000 gives
        // 60000 [1000].
        for (size_t i = 0; i < bytes->widthCount; ++i) {
            pdf_array_push_int(ctx, widths, bytes->widths[2 * i]);
            pdf_obj *one = pdf_array_push_array(ctx, widths, 1);
            pdf_array_push_int(ctx, one, bytes->widths[2 * i + 1]);
        }
        pdf_dict_put(ctx, cid, PDF_NAME(W), widths);

        pdf_dict_put(ctx, font, PDF_NAME(Type), PDF_NAME(Font));
        pdf_dict_put(ctx, font, PDF_NAME(Subtype), PDF_NAME(Type0));
        pdf_dict_put_name(ctx, font, PDF_NAME(BaseFont), textFontName);
        pdf_dict_put(ctx, font, PDF_NAME(Encoding), PDF_NAME(Identity_H));
        pdf_obj *descendants = pdf_dict_put_array(ctx, font, PDF_NAME(DescendantFonts), 1);
        pdf_array_push(ctx, descendants, cid);
        toUnicode = addStream(ctx, doc, bytes->toUnicode.constData(), size_t(bytes->toUnicode.size()), 0);
        pdf_dict_put(ctx, font, PDF_NAME(ToUnicode), toUnicode);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, toUnicode);
        pdf_drop_obj(ctx, widths);
        pdf_drop_obj(ctx, cid);
        pdf_drop_obj(ctx, descriptor);
    }
    fz_catch(ctx)
    {
        // Dropped only on failure; on success this reference goes to the caller.
        pdf_drop_obj(ctx, font);
        fz_rethrow(ctx);
    }
    return font;
}

// One of the standard 14 fonts, which readers know by name, so no widths or descriptor are given.
// The encoding must stay the one winAnsiCode() writes. The caller owns the result.
pdf_obj *addBoldFont(fz_context *ctx, pdf_document *doc)
{
    pdf_obj *font = pdf_add_new_dict(ctx, doc, 4);
    fz_try(ctx)
    {
        pdf_dict_put(ctx, font, PDF_NAME(Type), PDF_NAME(Font));
        pdf_dict_put(ctx, font, PDF_NAME(Subtype), PDF_NAME(Type1));
        pdf_dict_put_name(ctx, font, PDF_NAME(BaseFont), "Helvetica-Bold");
        pdf_dict_put(ctx, font, PDF_NAME(Encoding), PDF_NAME(WinAnsiEncoding));
    }
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, font);
        fz_rethrow(ctx);
    }
    return font;
}

// Looks for the mark that addStream() sets, which is saved with the file and so also finds
// overlays from an earlier session.
int isOverlayStream(fz_context *ctx, pdf_obj *obj)
{
    return pdf_is_stream(ctx, obj) && pdf_to_bool(ctx, pdf_dict_gets(ctx, obj, overlayMark));
}

// Replaces the page's overlay streams (marked, so that an overlay saved into a file is replaced, not
// doubled, when the page is saved again) by the given one, and hands out the page's own Contents and
// Resources entries for restoreOverlay(): the page's own content is wrapped in q ... Q so that what it leaves
// set does not reach the overlay. An empty content removes the overlay.
bool writeOverlay(fz_context *ctx,
                  pdf_document *doc,
                  int index,
                  const OverlayBytes *bytes,
                  pdf_obj **oldContents,
                  pdf_obj **oldResources)
{
    // Each reference owned here starts as null and is dropped in fz_always, which ignores nulls,
    // so an error at any step releases just what had been made.
    pdf_obj *contents = nullptr;
    pdf_obj *prefix = nullptr;
    pdf_obj *suffix = nullptr;
    pdf_obj *resources = nullptr;
    pdf_obj *fonts = nullptr;
    pdf_obj *font = nullptr;
    fz_var(contents);
    fz_var(prefix);
    fz_var(suffix);
    fz_var(resources);
    fz_var(fonts);
    fz_var(font);
    bool ok = true;
    fz_try(ctx)
    {
        pdf_obj *page = pdf_lookup_page_obj(ctx, doc, index);
        // Both entries are kept before the page changes, so the caller can put them back even if a
        // later step fails. Resources is read from the page alone, not from its parents: null then
        // means that the page had none of its own.
        pdf_obj *old = pdf_dict_get(ctx, page, PDF_NAME(Contents));
        *oldContents = pdf_keep_obj(ctx, old);
        *oldResources = pdf_keep_obj(ctx, pdf_dict_get(ctx, page, PDF_NAME(Resources)));
        // A new array, since changing the old one in place would also change what is to be
        // restored. With an overlay it becomes q, the page's own streams, then Q and the overlay.
        contents = pdf_new_array(ctx, doc, 4);
        const int hasOverlay = bytes->content.size() > 0;
        if (hasOverlay) {
            prefix = addStream(ctx, doc, "q\n", 2, 1);
            pdf_array_push(ctx, contents, prefix);
        }
        // Contents may be a single stream or an array of them; earlier overlays are left out in
        // both forms.
        if (pdf_is_array(ctx, old)) {
            for (int i = 0; i < pdf_array_len(ctx, old); ++i) {
                pdf_obj *part = pdf_array_get(ctx, old, i);
                if (!isOverlayStream(ctx, part))
                    pdf_array_push(ctx, contents, part);
            }
        } else if (old && !isOverlayStream(ctx, old)) {
            pdf_array_push(ctx, contents, old);
        }
        if (hasOverlay) {
            const QByteArray &content = bytes->content;
            suffix = addStream(ctx, doc, content.constData(), size_t(content.size()), 1);
            pdf_array_push(ctx, contents, suffix);
        }
        pdf_dict_put(ctx, page, PDF_NAME(Contents), contents);

        if (bytes->usesText || bytes->usesBold) {
            // Resources may be inherited or shared with other pages: the page gets copies of its own.
            pdf_obj *inherited = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
            // The copy is shallow: its Font dictionary is still the shared one, which is why that
            // is copied too before a font is added.
            resources =
                pdf_is_dict(ctx, inherited) ? pdf_copy_dict(ctx, inherited) : pdf_new_dict(ctx, doc, 2);
            pdf_obj *oldFonts = pdf_dict_get(ctx, resources, PDF_NAME(Font));
            fonts = pdf_is_dict(ctx, oldFonts) ? pdf_copy_dict(ctx, oldFonts) : pdf_new_dict(ctx, doc, 2);
            if (bytes->usesText) {
                font = addTextFont(ctx, doc, bytes);
                pdf_dict_puts(ctx, fonts, textResource, font);
                pdf_drop_obj(ctx, font);
                // The dictionary now holds its own reference. Cleared so that fz_always does not
                // drop this one again if the bold font fails.
                font = nullptr;
            }
            if (bytes->usesBold) {
                font = addBoldFont(ctx, doc);
                pdf_dict_puts(ctx, fonts, boldResource, font);
            }
            pdf_dict_put(ctx, resources, PDF_NAME(Font), fonts);
            pdf_dict_put(ctx, page, PDF_NAME(Resources), resources);
        }
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, font);
        pdf_drop_obj(ctx, fonts);
        pdf_drop_obj(ctx, resources);
        pdf_drop_obj(ctx, suffix);
        pdf_drop_obj(ctx, prefix);
        pdf_drop_obj(ctx, contents);
    }
    fz_catch(ctx)
    {
        // Changes already made stay in the page; the caller has to undo them with the entries
        // handed out.
        ok = false;
    }
    return ok;
}

bool restorePage(fz_context *ctx, pdf_document *doc, int index, pdf_obj *contents, pdf_obj *resources)
{
    fz_try(ctx)
    {
        pdf_obj *page = pdf_lookup_page_obj(ctx, doc, index);
        // Null means the page had no such entry, so the key is removed; a Resources entry
        // inherited from a parent then applies again.
        if (contents)
            pdf_dict_put(ctx, page, PDF_NAME(Contents), contents);
        else
            pdf_dict_del(ctx, page, PDF_NAME(Contents));
        if (resources)
            pdf_dict_put(ctx, page, PDF_NAME(Resources), resources);
        else
            pdf_dict_del(ctx, page, PDF_NAME(Resources));
    }
    fz_catch(ctx)
    {
        return false;
    }
    return true;
}

} // namespace

// Only recorded, like all the drawing calls: nothing reaches a page until a PdfAppliedOverlay is
// made. The pairs are not checked, and an extra restore() would end up as a Q without its q.
void PdfOverlay::save()
{
    m_operations.append(Save{});
}

void PdfOverlay::restore()
{
    m_operations.append(Restore{});
}

void PdfOverlay::concat(const QTransform &transform)
{
    // Applies to the operations that follow, up to the restore() that matches the last save().
    m_operations.append(Concat{transform});
}

void PdfOverlay::fillPath(const QPainterPath &path, const QColor &color)
{
    // The line width of 1 has no effect, since overlayBytes() writes a width for strokes only.
    m_operations.append(PathFill{path, color, false, 1});
}

void PdfOverlay::strokePath(const QPainterPath &path, const QColor &color, double lineWidth)
{
    m_operations.append(PathFill{path, color, true, lineWidth});
}

// Fits a word to its box: the font size follows from the height, and a horizontal stretch makes up
// for the width. With an ascent of 0.9 and a descent of -0.2, a box 22 high gives size 20.
void PdfOverlay::invisibleText(const QString &text, const QRectF &box)
{
    const double size = box.height() / (ascent(Font::text) - descent(Font::text));
    // Drops boxes without a usable height, NaN included, before the size can reach the content
    // stream.
    if (!(size > 0) || !std::isfinite(size) || text.isEmpty())
        return;
    const double natural = textWidth(text, Font::text, size);
    // A percentage: a word 50 wide in a box of 40 gets 80. A word without any width keeps 100
    // instead of dividing by zero.
    const double scale = natural > 0 ? 100 * box.width() / natural : 100;
    m_operations.append(Text{text,
                             Font::text,
                             size,
                             QPointF(box.left(), box.top() - descent(Font::text) * size),
                             scale,
                             {},
                             true});
}

void PdfOverlay::text(const QString &text, Font font, double size, const QPointF &origin, const QColor &color)
{
    m_operations.append(Text{text, font, size, origin, 100, color, false});
}

// Adds up the same rounded widths that the font's W array declares, so the result agrees with what
// readers compute. A sum of 1500 at size 12 gives 18.
double PdfOverlay::textWidth(const QString &text, Font font, double size)
{
    const OverlayFonts &fonts = overlayFonts();
    // A scratch record, thrown away afterwards: spare ids given here may differ from those in the
    // overlay, but their width is 1000 either way.
    TextFontUse use;
    long long thousandths = 0;
    for (const char32_t c : text.toUcs4()) {
        if (font == Font::text) {
            const int cid = cidFor(use, fonts.text, c);
            // If cidFor() ran out of ids, the lookup creates an entry with the default width of
            // 1000, which is also the font's DW.
            thousandths += use.glyphs[cid].width;
        } else {
            const int code = winAnsiCode(c);
            // Back from the code to a character, so that a replaced character is measured as the
            // question mark that will be drawn.
            const int unicode = code < 128 ? code : fz_unicode_from_windows_1252[code];
            thousandths += glyphWidth(fonts.bold, glyphOf(fonts.bold, unicode));
        }
    }
    return double(thousandths) / 1000 * size;
}

double PdfOverlay::ascent(Font font)
{
    const OverlayFonts &fonts = overlayFonts();
    // A fraction of the font size. Text is measured with the substitute, not with the font its
    // glyph numbers come from.
    return fz_font_ascender(pdfThreadContext(), font == Font::text ? fonts.substitute : fonts.bold);
}

double PdfOverlay::descent(Font font)
{
    const OverlayFonts &fonts = overlayFonts();
    // Negative for a font that reaches below the baseline, so callers subtract it to get the full
    // height.
    return fz_font_descender(pdfThreadContext(), font == Font::text ? fonts.substitute : fonts.bold);
}

// Puts the overlay on the page until this object is destroyed. The core must outlive it, and the
// page must keep its index meanwhile, because restore() looks it up by number again.
PdfAppliedOverlay::PdfAppliedOverlay(PdfDocumentCore &core, int index, const PdfOverlay &overlay)
    : m_core(core)
    , m_index(index)
{
    // Done first, as it can throw: the page is still unchanged then.
    OverlayBytes bytes = overlayBytes(overlay);
    bytes.widths = bytes.widthStorage.data();
    // Left out for an empty overlay, where writeOverlay() adds no q either; the two must go by the
    // same test.
    if (!bytes.content.isEmpty())
        bytes.content.prepend("Q\n"); // ends the q that the overlay puts before the page's own content
    if (!writeOverlay(pdfThreadContext(), core.doc(), index, &bytes, &m_contents, &m_resources)) {
        // Read before restore(), whose own MuPDF calls could replace the error that was caught.
        const QString detail = pdfCaughtDetail();
        // The destructor does not run when a constructor throws, so a half-changed page has to be
        // undone here.
        restore();
        throw PdfError(PdfError::Case::writeFailed, detail);
    }
}

PdfAppliedOverlay::~PdfAppliedOverlay()
{
    restore();
}

void PdfAppliedOverlay::restore()
{
    fz_context *ctx = nullptr;
    try {
        ctx = pdfThreadContext();
    } catch (const PdfError &) {
        return; // no context (out of memory): the page keeps the overlay rather than ending the process
    }
    if (m_contents || m_resources)
        restorePage(ctx, m_core.doc(), m_index, m_contents, m_resources);
    // These are the references taken by writeOverlay(); the page holds its own to whatever was put
    // back.
    pdf_drop_obj(ctx, m_contents);
    pdf_drop_obj(ctx, m_resources);
    // Cleared so that a second call neither writes to the page nor drops the references twice.
    m_contents = nullptr;
    m_resources = nullptr;
}
