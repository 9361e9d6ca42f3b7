// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentRowLayout.h"

#include "foundation/StringWhitespace.h"
#include "foundation/ZRShortDateTransformer.h"
#include "list/ui/ZRDocumentTableCellView.h"

#include <algorithm>

namespace
{

// The part of a line from `left` to `right` (exclusive), never of negative width.
QRect span(const QRect &line, int left, int right)
{
    return QRect(left, line.top(), std::max(0, right - left), line.height());
}

QString fitted(const QFontMetrics &metrics, const QString &text, int width)
{
    if (width <= 0)
        return {};
    return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
}

} // namespace

ZRDocumentRowLayout ZRDocumentRowLayout::of(const QRect &row, const Texts &texts, const Fonts &fonts)
{
    ZRDocumentRowLayout layout;
    const QRect first = ZRDocumentTableCellView::titleLineRect(row);
    const QRect second = ZRDocumentTableCellView::contactLineRect(row);
    const int firstEnd = first.left() + first.width();
    const int secondEnd = second.left() + second.width();

    // The amount keeps its width at the first line's right end.
    const int amountWidth =
        texts.amount.isEmpty() ? 0 : std::min(fonts.bold.horizontalAdvance(texts.amount), first.width());
    layout.amount = span(first, firstEnd - amountWidth, firstEnd);
    layout.amountText = fitted(fonts.bold, texts.amount, amountWidth);
    const int titleEnd = amountWidth > 0 ? layout.amount.left() - amountGap : firstEnd;

    // The date column is wide enough for any date, so that titles line up; it stays while the title
    // keeps room for a few words beside it.
    const int columnEnd = ZRDocumentTableCellView::titleX(row, fonts.regular);
    const int minimumTitle = fonts.regular.averageCharWidth() * minimumTitleCharacters;
    const bool narrow = titleEnd - columnEnd < minimumTitle;
    layout.dateOnContactLine = narrow && !texts.date.isEmpty();
    const QString title = zqSingleLine(texts.title);
    int contactStart = second.left();
    // Without the column, the title starts at the line's left, with or without a date below.
    layout.title = span(first, narrow ? first.left() : columnEnd, titleEnd);
    if (layout.dateOnContactLine) {
        const int dateWidth = std::min(fonts.small.horizontalAdvance(texts.date), second.width());
        layout.date = span(second, second.left(), second.left() + dateWidth);
        layout.dateText = fitted(fonts.small, texts.date, dateWidth);
        contactStart = std::min(secondEnd, layout.date.right() + 1 + ZRDocumentTableCellView::dateGap);
    } else if (!texts.date.isEmpty()) {
        const int dateEnd = columnEnd - ZRDocumentTableCellView::dateGap;
        const int dateWidth = std::min(fonts.regular.horizontalAdvance(texts.date), dateEnd - first.left());
        layout.date = span(first, first.left(), first.left() + dateWidth);
        layout.dateText = fitted(fonts.regular, texts.date, dateWidth);
    }
    layout.titleText = fitted(fonts.regular, title, layout.title.width());

    // The second line: the original amount at the right, the contact before it. Where both do not fit,
    // each keeps at least half of the room.
    const int room = secondEnd - contactStart;
    const int contactNeeds =
        texts.contact.isEmpty() ? 0 : fonts.small.horizontalAdvance(texts.contact) + amountGap;
    const int originalWidth = texts.original.isEmpty()
                                  ? 0
                                  : std::min(fonts.small.horizontalAdvance(texts.original),
                                             std::max(room / 2, room - contactNeeds));
    layout.original = span(second, secondEnd - originalWidth, secondEnd);
    layout.originalText = fitted(fonts.small, texts.original, originalWidth);
    // A wide row keeps the contact line's own width rule; a narrow one measures what the second line holds.
    const int contactEnd =
        std::min(originalWidth > 0 ? layout.original.left() - amountGap : secondEnd,
                 layout.dateOnContactLine ? secondEnd : second.left() + texts.contactWidth);
    layout.contact = span(second, contactStart, contactEnd);
    layout.contactText = fitted(fonts.small, texts.contact, layout.contact.width());
    return layout;
}

QString zrListDayText(const QDate &day)
{
    static const ZRShortDateTransformer shortDate;
    return day.isValid() ? shortDate.transformedValue(QDateTime(day, QTime(12, 0))).toString() : QString();
}
