// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentTableCellView.h"

#include "ListTestSupport.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "model/TitleCache.h"

#include <QImage>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace
{

class ZRDocumentTableCellViewTest : public ListFixture
{
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        for (int day = 1; day <= 6; ++day)
            uids << document(u"doc %1"_s.arg(day), day).uid();
        save();
    }

    QStringList uids;
};

TEST_F(ZRDocumentTableCellViewTest, AnAnnouncementRepaintsOnlyTheRowsItNames)
{
    ZRDocumentListViewController *list = makeList();
    show(list, node(u"all"_s));
    ZRDocumentTableCellView *cells = list->cellView();
    ASSERT_TRUE(cells);
    // Newest first: doc 6 is row 0, doc 2 row 4.
    EXPECT_EQ(cells->updateLayout(QStringList{uids[1], u"unknown"_s}), QList<int>{4});
    EXPECT_EQ(cells->updateLayout(QStringList{u"unknown"_s}), QList<int>{});
    EXPECT_EQ(cells->updateLayout(std::nullopt), (QList<int>{0, 1, 2, 3, 4, 5}));

    int refreshed = 0;
    QObject::connect(list->tableView()->model(), &QAbstractItemModel::dataChanged, list, [&] {
        ++refreshed;
    });
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateTableCell,
                                               nullptr,
                                               {{u"uids"_s, QStringList{uids[5]}}});
    EXPECT_EQ(refreshed, 0); // a repaint of one row, not a change of the model that redraws them all
}

TEST_F(ZRDocumentTableCellViewTest, TheMarksFollowTheListsNodeAndTheClock)
{
    ZRDocumentListViewController *list = makeList();
    ZRDocumentTableCellView *cells = list->cellView();
    cells->setClock([] { return QDateTime(QDate(2026, 3, 20), QTime(8, 0)); });
    cells->setShowPaymentSource([] { return std::optional<bool>(true); });
    show(list, node(u"filter/notpaid"_s));
    const DocumentSchema oldest = list->arrayController()->arrangedDocuments().last();
    const ZRDocumentRowMarks marks = cells->marksFor(oldest, 300);
    EXPECT_EQ(marks.unpaidImage, u"ListUnpaidRed"_s);
    EXPECT_EQ(marks.dueDays, 19);
    show(list, node(u"all"_s));
    EXPECT_EQ(cells->marksFor(oldest, 300).unpaidY, 20);
    EXPECT_FALSE(cells->marksFor(oldest, 300).dueDaysVisible);
}

TEST_F(ZRDocumentTableCellViewTest, APaintedRowShowsItsMarkWhereTheLayoutPutsIt)
{
    ZRDocumentListViewController *list = makeList();
    show(list, node(u"all"_s));
    DocumentSchema first = list->arrayController()->arrangedDocuments().first();
    first.setConfirmed(false);
    ZRDocumentTableCellView *cells = list->cellView();
    QImage image(300, ZRDocumentTableCellView::rowHeight, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.palette = list->tableView()->palette();
    cells->paint(&painter, option, list->tableView()->model()->index(0, 0));
    painter.end();
    // The unconfirmed mark sits 20 points above the row's bottom, left of the text.
    const QRect mark = ZRDocumentTableCellView::markRect(image.rect(), 20);
    EXPECT_EQ(mark.top(), ZRDocumentTableCellView::rowHeight - 20 - ZRDocumentTableCellView::markSize);
    EXPECT_NE(image.pixelColor(mark.center()), QColor(Qt::white));
    const QRect above = ZRDocumentTableCellView::markRect(image.rect(), 31);
    EXPECT_EQ(image.pixelColor(above.center().x(), above.top()), QColor(Qt::white));
}

TEST_F(ZRDocumentTableCellViewTest, TheRowsOnScreenReadTheirContactsTitlesInOneFetch)
{
    for (int day = 10; day <= 14; ++day)
        document(u"with contact %1"_s.arg(day), day, contact(u"Contact %1"_s.arg(day)));
    save();
    TitleCache::shared().invalidateAll();
    // The fetches of a first paint, less those a list whose contacts' titles are cached already makes.
    const auto fetchesOfFirstPaint = [this] {
        ZRDocumentListViewController *list = makeList();
        show(list, node(u"all"_s));
        EXPECT_GE(list->tableView()->viewport()->height(), 5 * ZRDocumentTableCellView::rowHeight);
        const int before = moc->storeFetchCount();
        EXPECT_FALSE(list->tableView()->viewport()->grab().isNull());
        const int fetches = moc->storeFetchCount() - before;
        list->tableView()->viewport()->grab();
        EXPECT_EQ(moc->storeFetchCount() - before, fetches) << "painted again, nothing more is read";
        return fetches;
    };
    const int uncached = fetchesOfFirstPaint();
    EXPECT_EQ(uncached - fetchesOfFirstPaint(), 1) << "one fetch for the five contacts, not one per row";
    for (int day = 10; day <= 14; ++day) {
        const std::optional<QString> title = TitleCache::shared().cachedTitle(
            TitleCache::Kind::contact,
            controllers.first()->arrayController()->arrangedDocuments()[14 - day].contact());
        EXPECT_EQ(title.value_or(QString()), u"Contact %1"_s.arg(day));
    }
}

} // namespace
