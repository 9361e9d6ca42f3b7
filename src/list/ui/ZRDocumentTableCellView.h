// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewControllerBase.h"
#include "list/ui/ZRDocumentRowLayout.h"
#include "list/ui/ZRDocumentRowMarks.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFontMetrics>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class DocumentSchema;

// Draws the rows of the document list: the date and title with the amount on the first line, the contact
// below (a narrow list moves the date down before it; see ZRDocumentRowLayout), and at the left the star,
// unconfirmed or duplicate, and unpaid marks with the days a bill waits. One delegate serves every row. It
// listens for zq_shouldUpdateTableCell and repaints only the visible rows whose documents the announcement
// names (all of them when it names none). Main thread.
class ZRDocumentTableCellView : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 48;
    static constexpr int markSize = 12;
    static constexpr int markX = 8;
    static constexpr int contactX = 28;
    static constexpr int contactY = 9;
    static constexpr int lineHeight = 17;
    static constexpr int titleLineTop = 5;
    static constexpr int rightMargin = 12;
    static constexpr int dateGap = 10;
    // The layout position of a mark that stands alone.
    static constexpr int singleMarkY = 20;

    explicit ZRDocumentTableCellView(QAbstractItemView *view);
    ~ZRDocumentTableCellView() override;

    // The list controller whose represented object, a source-tree node, decides what the marks say.
    void setDelegate(ZqViewControllerBase *listController) { m_delegate = listController; }

    ZqViewControllerBase *delegate() const { return m_delegate; }

    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Where the "show payment" setting comes from: the shared settings of the list's own library. Unset,
    // no payment marks are drawn.
    void setShowPaymentSource(std::function<std::optional<bool>()> source)
    {
        m_showPayment = std::move(source);
    }

    QString nodeUid() const;
    ZRDocumentRowMarks marksFor(const DocumentSchema &document, int cellWidth) const;

    // Repaints the visible rows whose uid is in `uids` (every visible row without a list) and answers
    // their row numbers.
    QList<int> updateLayout(const std::optional<QStringList> &uids);

    // The first line of a row (date, title, amount) and the second (contact).
    static QRect titleLineRect(const QRect &row);
    static QRect contactLineRect(const QRect &row);
    // Where the title starts: right of a date column wide enough for any date, so that rows with and
    // without a date line their titles up.
    static int titleX(const QRect &row, const QFontMetrics &metrics);

    // The rectangle of a mark whose layout position is `y` points above the row's bottom: a single mark
    // (20) and the upper one of a stacked pair (31) are centred on the title line, the lower one of a
    // pair (10) on the contact line.
    static QRect markRect(const QRect &row, int y);

    // Where the row of `index` puts its texts, in the view as it stands; none for a row without a
    // document.
    std::optional<ZRDocumentRowLayout> layoutAt(const QModelIndex &index) const;

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event,
                   QAbstractItemView *view,
                   const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    struct RowFonts;

    std::optional<bool> showPayment() const;
    ZRDocumentRowLayout layoutFor(const QStyleOptionViewItem &option,
                                  const DocumentSchema &document,
                                  const ZRDocumentRowMarks &marks,
                                  const RowFonts &fonts) const;
    // Before the first row on screen looks its contact up, the contacts of every row on screen are read
    // into the title cache at once.
    void cacheContactTitlesOnScreen(const DocumentSchema &document) const;

    QPointer<QAbstractItemView> m_view;
    QPointer<ZqViewControllerBase> m_delegate;
    std::function<QDateTime()> m_clock;
    std::function<std::optional<bool>()> m_showPayment;
    // Read once per refresh, not once per painted row.
    mutable std::optional<std::optional<bool>> m_cachedShowPayment;
    // Contacts asked for once already; one not found is left to the row's own look-up.
    mutable QSet<QString> m_contactsAsked;
};

// The document a row of the list shows; none for an index without one.
std::optional<DocumentSchema> zrDocumentAt(const QModelIndex &index);
