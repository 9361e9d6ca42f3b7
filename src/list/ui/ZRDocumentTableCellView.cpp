// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentTableCellView.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZqViewControllerBase.h"
#include "list/ui/ZRDocumentRowAmount.h"
#include "list/ui/ZRDocumentRowLayout.h"
#include "list/ui/ZRListMarkImages.h"
#include "list/ui/ZRListNode.h"
#include "list/ui/ZRListSortKeys.h"
#include "model/DocumentSchema.h"
#include "model/TitleCache.h"
#include "platform/store/FetchedObjectsListModel.h"
#include "platform/store/ManagedObjectContext.h"
#include "window/ZRTreeObject.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

using namespace Qt::StringLiterals;

// The first line's font, the amount's and the second line's, from the list's font.
struct ZRDocumentTableCellView::RowFonts {
    QFont regular;
    QFont bold;
    QFont small;

    // Starts from three copies of the list's font, so family and style stay the same and just
    // weight or size differs. A 10 point list font gives a second line of 8.5 points.
    static RowFonts of(const QFont &font)
    {
        RowFonts fonts{font, font, font};
        fonts.bold.setBold(true);
        fonts.small.setPointSizeF(font.pointSizeF() * 0.85);
        return fonts;
    }
};

std::optional<DocumentSchema> zrDocumentAt(const QModelIndex &index)
{
    // The model passes the object as a void pointer inside a QVariant. An invalid index yields an
    // empty variant, hence a null pointer, which the check below turns into no document.
    auto *object =
        static_cast<ManagedObject *>(index.data(FetchedObjectsListModel::ObjectRole).value<void *>());
    if (!object)
        return std::nullopt;
    return DocumentSchema(object);
}

ZRDocumentTableCellView::ZRDocumentTableCellView(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
    // The callback captures this, so the registration must not outlive the delegate; the
    // destructor removes it under the same observer.
    ZqNotificationCenter::defaultCenter()
        .addObserver(this, zq_shouldUpdateTableCell, nullptr, [this](const ZqNotification &notification) {
            const auto uids = notification.userInfo.constFind(u"uids"_s);
            // A missing entry, or one that does not convert to a string list, falls through to a
            // refresh of every visible row.
            if (uids != notification.userInfo.constEnd() && uids->canConvert<QStringList>())
                updateLayout(uids->toStringList());
            else
                updateLayout(std::nullopt);
        });
}

ZRDocumentTableCellView::~ZRDocumentTableCellView()
{
    ZqNotificationCenter::defaultCenter().removeObserver(this);
}

QString ZRDocumentTableCellView::nodeUid() const
{
    // The node is looked up on each call, so a new represented object counts from the next paint
    // on. The controller is held by a QPointer, which turns null when it is destroyed; the uid is
    // then empty and matches neither special node.
    ZRTreeObject *node = m_delegate ? zrTreeObject(m_delegate->representedObject()) : nullptr;
    return node ? node->uid() : QString();
}

std::optional<bool> ZRDocumentTableCellView::showPayment() const
{
    // The outer optional tells whether the source was asked, the inner one is its answer, which
    // may itself be none. Without the outer level an answer of none would be asked for again on
    // every row. A changed setting takes effect after updateLayout clears the cache.
    if (!m_cachedShowPayment)
        m_cachedShowPayment = m_showPayment ? m_showPayment() : std::nullopt;
    return *m_cachedShowPayment;
}

ZRDocumentRowMarks ZRDocumentTableCellView::marksFor(const DocumentSchema &document, int cellWidth) const
{
    return zqDocumentRowMarks(ZRDocumentRowFacts::of(document),
                              nodeUid(),
                              showPayment(),
                              m_clock ? m_clock() : QDateTime::currentDateTime(),
                              cellWidth);
}

QList<int> ZRDocumentTableCellView::updateLayout(const std::optional<QStringList> &uids)
{
    // Cleared before the early returns, so that the setting is read anew at the next paint even if
    // there is no model or no row yet.
    m_cachedShowPayment.reset();
    QList<int> refreshed;
    if (!m_view || !m_view->model())
        return refreshed;
    // Rows out of sight are drawn afresh when they scroll in; only the visible ones can be stale.
    QWidget *viewport = m_view->viewport();
    const QModelIndex first = m_view->indexAt(QPoint(1, 1));
    if (!first.isValid())
        return refreshed;
    const QAbstractItemModel *model = m_view->model();
    for (int row = first.row(); row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        // Rows run downwards, so the walk can stop at the first one that starts below the viewport
        // instead of visiting the whole model.
        if (m_view->visualRect(index).top() > viewport->height())
            break;
        const std::optional<DocumentSchema> document = zrDocumentAt(index);
        if (!document || document->uid().isNull())
            continue;
        // No list lets every row through, whereas an empty list matches none.
        if (uids && !uids->contains(document->uid()))
            continue;
        refreshed.append(row);
        // Only schedules the repaint; Qt paints later from the event loop and can merge several
        // rows into one pass. The full viewport width covers marks and texts alike.
        viewport->update(QRect(0, m_view->visualRect(index).top(), viewport->width(), rowHeight));
    }
    return refreshed;
}

QRect ZRDocumentTableCellView::titleLineRect(const QRect &row)
{
    // A row 300 wide at 0,0 gives a line from x 28 that is 260 wide and covers y 5 to 21.
    return QRect(row.left() + contactX,
                 row.top() + titleLineTop,
                 row.width() - contactX - rightMargin,
                 lineHeight);
}

QRect ZRDocumentTableCellView::contactLineRect(const QRect &row)
{
    // Measured up from the fixed rowHeight, not from the height of the rectangle: 48 - 9 - 17 puts
    // the top at 22, just below the title line, which ends at 21. Changing one of these constants
    // can make the lines overlap.
    return QRect(row.left() + contactX,
                 row.top() + rowHeight - contactY - lineHeight,
                 row.width() - contactX - rightMargin,
                 lineHeight);
}

int ZRDocumentTableCellView::titleX(const QRect &row, const QFontMetrics &metrics)
{
    // A late day of a late month in a year of four digits is as wide as a short date gets.
    static const QDate widest(2088, 12, 28);
    // The metrics must be those of the font the date is drawn with in its column, or the column
    // may come out too narrow for it.
    return row.left() + contactX + metrics.horizontalAdvance(zrListDayText(widest)) + dateGap;
}

QRect ZRDocumentTableCellView::markRect(const QRect &row, int y)
{
    const QRect line = y >= singleMarkY ? titleLineRect(row) : contactLineRect(row);
    // For a row at y 0 the title line's centre is 13, so the 12 pixel mark starts at 13 - 5 = 8;
    // on the contact line the centre is 30 and the mark starts at 25.
    return QRect(row.left() + markX, line.center().y() - (markSize - 1) / 2, markSize, markSize);
}

void ZRDocumentTableCellView::paint(QPainter *painter,
                                    const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The style draws the background and selection from this copy; with its text left in, it would
    // be drawn underneath the texts painted below.
    background.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const std::optional<DocumentSchema> document = zrDocumentAt(index);
    // Tested after the background is drawn, so a row without a usable document still shows its
    // selection.
    if (!document || document->uid().isNull())
        return;
    const QRect row = option.rect;
    const ZRDocumentRowMarks marks = marksFor(*document, row.width());
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor secondary =
        selected ? text : option.palette.color(QPalette::Disabled, QPalette::Text).darker(130);
    // Mark images are asked for at the device's pixel ratio so that they stay sharp on
    // high-density screens.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;

    painter->save();
    const auto drawMark = [&](bool visible, const QString &image, int y) {
        if (visible && !image.isEmpty())
            painter->drawImage(markRect(row, y), zrListMarkImage(image, markSize, ratio));
    };
    drawMark(marks.starVisible, u"ListStar"_s, marks.starY);
    drawMark(marks.unconfirmedVisible, marks.unconfirmedImage, marks.unconfirmedY);
    drawMark(marks.unpaidVisible, marks.unpaidImage, marks.unpaidY);

    const RowFonts fonts = RowFonts::of(option.font);
    const ZRDocumentRowLayout layout = layoutFor(option, *document, marks, fonts);
    if (marks.dueDaysVisible) {
        painter->setFont(fonts.small);
        painter->setPen(secondary);
        const QRect contactLine = contactLineRect(row);
        // The day count is centred in the margin left of contactX, where no text of the layout
        // reaches.
        const QRect dueRect(row.left(), contactLine.top(), contactX, lineHeight);
        painter->drawText(dueRect, Qt::AlignCenter, zqLocalizedFormat(u"%d"_s, {marks.dueDays}));
    }
    const auto draw = [painter](const QRect &rect, const QString &text, int alignment) {
        if (!text.isEmpty())
            painter->drawText(rect, alignment | int(Qt::AlignVCenter) | int(Qt::TextSingleLine), text);
    };
    painter->setPen(text);
    painter->setFont(fonts.bold);
    draw(layout.amount, layout.amountText, int(Qt::AlignRight));
    painter->setFont(fonts.regular);
    draw(layout.title, layout.titleText, int(Qt::AlignLeft));
    // The font must be the one the layout measured the date with: small on the contact line,
    // regular in the column. With another font the fitted text could overrun its rectangle.
    painter->setFont(layout.dateOnContactLine ? fonts.small : fonts.regular);
    if (layout.dateOnContactLine)
        painter->setPen(secondary);
    draw(layout.date, layout.dateText, int(Qt::AlignLeft));
    painter->setFont(fonts.small);
    painter->setPen(secondary);
    draw(layout.contact, layout.contactText, int(Qt::AlignLeft));
    draw(layout.original, layout.originalText, int(Qt::AlignRight));
    painter->restore();
}

ZRDocumentRowLayout ZRDocumentTableCellView::layoutFor(const QStyleOptionViewItem &option,
                                                       const DocumentSchema &document,
                                                       const ZRDocumentRowMarks &marks,
                                                       const RowFonts &fonts) const
{
    const ZRDocumentRowAmount amounts = ZRDocumentRowAmount::of(document);
    // Must run before zqContactTitle is called below, so that the titles for all rows on screen
    // are fetched together and not row by row.
    cacheContactTitlesOnScreen(document);
    const QDate day = document.date().date();
    return ZRDocumentRowLayout::of(
        option.rect,
        {zrListDayText(day),
         document.title(),
         amounts.amount,
         document.zqContactTitle().value_or(QString()),
         amounts.original,
         marks.contactWidth},
        {QFontMetrics(fonts.regular), QFontMetrics(fonts.bold), QFontMetrics(fonts.small)});
}

std::optional<ZRDocumentRowLayout> ZRDocumentTableCellView::layoutAt(const QModelIndex &index) const
{
    const std::optional<DocumentSchema> document = zrDocumentAt(index);
    if (!m_view || !document || document->uid().isNull())
        return std::nullopt;
    // Outside a paint call there is no option, so one is built from the viewport, the view's font
    // and the row's present rectangle.
    QStyleOptionViewItem option;
    option.initFrom(m_view->viewport());
    option.font = m_view->font();
    option.rect = m_view->visualRect(index);
    return layoutFor(option, *document, marksFor(*document, option.rect.width()), RowFonts::of(option.font));
}

QSize ZRDocumentTableCellView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    (void)index;
    // An option without a width gets 280. The height is fixed because the line rectangles and
    // updateLayout count on rowHeight.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 280, rowHeight);
}

void ZRDocumentTableCellView::cacheContactTitlesOnScreen(const DocumentSchema &document) const
{
    const QString uid = document.contact();
    ManagedObjectContext *moc = document.object()->context();
    // Most calls end here: once a contact is cached or has been asked for, painting its row starts
    // no further batch.
    if (!m_view || !moc || uid.isEmpty() || m_contactsAsked.contains(uid)
        || TitleCache::shared().cachedTitle(TitleCache::Kind::contact, uid))
        return;
    const QAbstractItemModel *model = m_view->model();
    const QModelIndex top = m_view->indexAt(QPoint(0, 0));
    const QModelIndex bottom = m_view->indexAt(QPoint(0, m_view->viewport()->height() - 1));
    const int first = top.isValid() ? top.row() : 0;
    // When the rows end above the viewport's bottom, no index is found there and the walk goes on
    // to the last row; without a model, -1 keeps the loop from running.
    const int last = bottom.isValid() ? bottom.row() : (model ? model->rowCount() - 1 : -1);
    QStringList uids{uid};
    // The contact of the row at hand is entered first, so it is in the batch even if its row lies
    // outside the range, and the loop does not add it twice. Rows with contacts A, B, A give the
    // batch A, B.
    m_contactsAsked.insert(uid);
    for (int row = first; model && row <= last; ++row) {
        const std::optional<DocumentSchema> shown = zrDocumentAt(model->index(row, 0));
        const QString contact = shown ? shown->contact() : QString();
        if (contact.isEmpty() || m_contactsAsked.contains(contact)
            || TitleCache::shared().cachedTitle(TitleCache::Kind::contact, contact))
            continue;
        m_contactsAsked.insert(contact);
        uids.append(contact);
    }
    zrCacheContactTitles(*moc, uids);
}

bool ZRDocumentTableCellView::helpEvent(QHelpEvent *event,
                                        QAbstractItemView *view,
                                        const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    const std::optional<DocumentSchema> document = zrDocumentAt(index);
    if (event->type() == QEvent::ToolTip && document) {
        const ZRDocumentRowMarks marks = marksFor(*document, option.rect.width());
        // The mark's rectangle is computed just as in paint, so the tooltip follows the mark when
        // a star moves it to the upper position. Elsewhere the base class handles the event.
        if (marks.unconfirmedVisible && markRect(option.rect, marks.unconfirmedY).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), zqLocalized(marks.unconfirmedToolTipKey), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
