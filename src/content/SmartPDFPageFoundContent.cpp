// SPDX-License-Identifier: AGPL-3.0-or-later
// The text-layer extraction of SmartPDFPage: lines and words with their boxes.
#include "content/SmartPDFPage.h"
#include "foundation/ZqIsDebug.h"
#include "foundation/ZqLogger.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"

#include <QSysInfo>
#include <QTextBoundaryFinder>

#include <cmath>

namespace
{

// Turns a page's text layer into found items: extractFoundPage() makes one per line,
// extractFoundWords() one per run of non-space characters through foundWords(). Both start from
// the media box, because foundRect() needs it to turn page boxes, whose y grows upwards, into
// boxes measured from the top left corner. A media box that is missing or empty, or a PdfError
// from the text layer, gives an empty list instead of an exception. A single line or word with an
// unusable box is skipped, so that the rest of the page still comes through.
bool isUsableRect(const QRectF &rect)
{
    // isEmpty() asks whether a side is at most zero, which is false for NaN and for positive
    // infinity, so the finite checks are needed besides it.
    return !rect.isNull() && !rect.isEmpty() && std::isfinite(rect.x()) && std::isfinite(rect.y())
           && std::isfinite(rect.width()) && std::isfinite(rect.height());
}

// A media box we can measure against; a hostile one that is not finite counts as empty.
QRectF usableMediaBox(const PdfPage &page)
{
    QRectF box;
    try {
        box = page.mediaBox();
    } catch (const PdfError &error) {
        zqLogWarning(QStringLiteral("#pdf no media box: %1").arg(error.detail()));
        // A null rectangle is also empty, so both callers stop at their isEmpty() test.
        return {};
    }
    if (!std::isfinite(box.x()) || !std::isfinite(box.y()) || !std::isfinite(box.width())
        || !std::isfinite(box.height()))
        return {};
    return box;
}

// The page size is filled in even when no text is found; after a failed media box it is made from
// 0 x 0.
SmartFoundPage emptyResult(const QRectF &mediaBox)
{
    SmartFoundPage page;
    page.size = SmartFoundSize::fromSize(mediaBox.size());
    page.items = QList<SmartFoundItem>();
    return page;
}

// Only chooses the wording of debug messages and does not decide whether text is extracted. A page
// without a document counts as unprotected.
bool isProtected(const PdfPage &page)
{
    const PdfDocument *document = page.document();
    if (!document)
        return false;
    return document->isEncrypted() || !document->allowsCopying();
}

// White space as the word pattern "\S+" of ICU sees it: tab, line feed, form feed, carriage return and the
// space, line and paragraph separators. (Not Qt's isSpace(), which also takes vertical tab and U+0085.)
bool isPatternSpace(char32_t c)
{
    // By Unicode category these four are control characters, so the separator test below would
    // miss them. A no-break space (U+00A0) is a Separator_Space and therefore ends a word.
    if (c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D)
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Separator_Space || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph;
}

// Offset and length of one word in UTF-16 units, the units QString::mid() takes.
struct Match {
    qsizetype location;
    qsizetype length;
};

// The runs of "\S+" in text, in UTF-16 units, stepping over whole code points.
QList<Match> wordMatches(const QString &text)
{
    QList<Match> matches;
    // -1 means that no word is open. In "ab  cd" the first space closes {0, 2}, the second finds
    // nothing open, and "c" opens a word at 4.
    qsizetype start = -1;
    qsizetype i = 0;
    while (i < text.size()) {
        char32_t c = text[i].unicode();
        qsizetype units = 1;
        // A surrogate pair is joined so that the category asked for is that of the whole
        // character; a lone surrogate is no space and stays part of the word.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        if (isPatternSpace(c)) {
            if (start >= 0)
                matches.append(Match{start, i - start});
            start = -1;
        } else if (start < 0) {
            start = i;
        }
        i += units;
    }
    // A word that reaches the end of the text has no space behind it to close it: "ab  cd" gets
    // its {4, 2} here.
    if (start >= 0)
        matches.append(Match{start, text.size() - start});
    return matches;
}

QString printedRange(qsizetype location, qsizetype length)
{
    return QStringLiteral("{%1, %2}").arg(location).arg(length);
}

// Counts graphemes, so a letter with a combining mark counts once and the result can be smaller
// than text.size().
qsizetype perceivedLength(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // toNextBoundary() returns -1 when there is no further boundary, which ends the loop.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

QRectF SmartPDFPage::foundRect(const QRectF &pageRect, const QRectF &mediaBox)
{
    // Measured from the media box's corner: a page whose box does not start at 0,0 keeps its boxes on
    // the text.
    const double top = mediaBox.y() + mediaBox.height();
    // With a media box at (10, 20) of 600 x 800, top is 820; a page box at (110, 700) of 50 x 12
    // then lands at x = 100 and y = 820 - 700 - 12 = 108.
    return QRectF(pageRect.x() - mediaBox.x(),
                  top - pageRect.y() - pageRect.height(),
                  pageRect.width(),
                  pageRect.height());
}

SmartFoundPage SmartPDFPage::extractFoundPage() const
{
    const QRectF mediaBox = usableMediaBox(*this);
    SmartFoundPage result = emptyResult(mediaBox);
    if (mediaBox.isEmpty())
        return result;
    const bool debug = zqIsDebug();

    // Stays empty when textLayer() throws, which keeps a failed read apart from a layer that has
    // no lines.
    std::optional<PdfTextLayer> layer;
    try {
        layer = textLayer();
    } catch (const PdfError &error) {
        zqLogWarning(QStringLiteral("#pdf extractFoundPage: %1").arg(error.detail()));
    }
    if (!layer) {
        if (debug) {
            if (isProtected(*this))
                zqLogDebug(QStringLiteral("#pdf extractFoundPage: selection returned nil - PDF is protected "
                                          "or does not allow copying"));
            else
                zqLogDebug(
                    QStringLiteral("#pdf extractFoundPage: selection(for: pageBox) returned nil - this "
                                   "may indicate PDF compatibility issues on macOS ")
                    + QSysInfo::prettyProductName());
        }
        return result;
    }

    QList<SmartFoundItem> items;
    items.reserve(layer->lines().size());
    for (const PdfTextLine &line : layer->lines()) {
        const QString text = line.text.trimmed();
        if (text.isEmpty())
            continue;
        // Trimming touches only the text; the box remains that of the whole line.
        const QRectF box = foundRect(line.bounds, mediaBox);
        // Both boxes are tested because the subtractions in foundRect() can overflow to infinity
        // even when the page box is finite.
        if (!isUsableRect(line.bounds) || !isUsableRect(box)) {
            if (debug)
                zqLogDebug(QStringLiteral("#pdf extractFoundPage: Invalid bounds for text '") + text
                           + QStringLiteral("' - skipping"));
            continue;
        }
        items.append(SmartFoundItem::make(text, box));
    }
    if (items.isEmpty() && debug) {
        if (isProtected(*this))
            zqLogDebug(QStringLiteral("#pdf extractFoundPage: No words extracted - PDF is protected or does "
                                      "not allow copying text"));
        else
            zqLogDebug(QStringLiteral("#pdf extractFoundPage: No words extracted - page may be image-based "
                                      "or have encoding issues"));
    }
    result.items = std::move(items);
    return result;
}

SmartFoundPage SmartPDFPage::extractFoundWords() const
{
    const QRectF mediaBox = usableMediaBox(*this);
    // Tested before textLayer() so that no text is read for a page whose boxes could not be
    // converted.
    if (mediaBox.isEmpty())
        return emptyResult(mediaBox);

    PdfTextLayer layer;
    try {
        layer = textLayer();
    } catch (const PdfError &error) {
        zqLogWarning(QStringLiteral("#pdf extractFoundWords: %1").arg(error.detail()));
        return emptyResult(mediaBox);
    }
    return foundWords(mediaBox, layer);
}

SmartFoundPage SmartPDFPage::foundWords(const QRectF &mediaBox, const PdfTextLayer &layer) const
{
    SmartFoundPage result = emptyResult(mediaBox);
    if (mediaBox.isEmpty())
        return result;
    const bool debug = zqIsDebug();
    const QString &text = layer.text();
    if (text.isEmpty())
        return result;

    // The matches are offsets into this very string and are passed on to boundsOfRange(). Trimming
    // or normalizing the text beforehand would shift words away from their boxes.
    const QList<Match> matches = wordMatches(text);
    // perceivedLength() walks the whole text, so the count is made only when the message is
    // wanted.
    if (debug)
        zqLogDebug(QStringLiteral("#pdf extractFoundWords: Found %1 word matches in %2 characters")
                       .arg(matches.size())
                       .arg(perceivedLength(text)));

    QList<SmartFoundItem> items;
    items.reserve(matches.size());
    int failedSelections = 0;
    for (const Match &match : matches) {
        const QString word = text.mid(match.location, match.length);
        // Not every match has visible text: a run of vertical tabs is no space to isPatternSpace()
        // but is one to trimmed(), and is dropped here.
        if (word.trimmed().isEmpty())
            continue;
        if (match.location < 0 || match.length < 1 || match.location + match.length > text.size()) {
            if (debug)
                zqLogDebug(QStringLiteral("#pdf extractFoundWords: Invalid range ")
                           + printedRange(match.location, match.length) + QStringLiteral(" for word '") + word
                           + QStringLiteral("' - skipping"));
            continue;
        }
        const QRectF bounds = layer.boundsOfRange(match.location, match.length);
        if (bounds.isNull()) {
            // Counts only ranges that got null bounds. Words dropped further down for an unusable
            // box do not enter the number in the closing message.
            ++failedSelections;
            if (debug)
                zqLogDebug(QStringLiteral(
                               "#pdf extractFoundWords: Exception or failure creating selection for word '")
                           + word + QStringLiteral("' at range ") + printedRange(match.location, match.length)
                           + QStringLiteral(" - skipping"));
            continue;
        }
        const QRectF box = foundRect(bounds, mediaBox);
        if (!isUsableRect(bounds) || !isUsableRect(box)) {
            if (debug)
                zqLogDebug(QStringLiteral("#pdf extractFoundWords: Invalid bounds for word '") + word
                           + QStringLiteral("' at range ") + printedRange(match.location, match.length)
                           + QStringLiteral(" - skipping"));
            continue;
        }
        items.append(SmartFoundItem::make(word, box));
    }
    if (debug)
        zqLogDebug(
            QStringLiteral("#pdf extractFoundWords: Extracted %1 words from page (skipped %2 crashed ranges)")
                .arg(items.size())
                .arg(failedSelections));
    result.items = std::move(items);
    return result;
}
