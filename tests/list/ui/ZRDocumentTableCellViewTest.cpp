// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentTableCellView.h"

#include "ListTestSupport.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "list/ui/ZRDocumentTableViewController.h"
#include "model/SettingsSchema.h"
#include "model/TitleCache.h"
#include "support/OpenLibraryScope.h"

#include <QImage>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace
{

// A document list is filled with six documents, and its cell view is asked which rows to repaint,
// which marks and texts a row gets, and where its pixels land. A test makes a list, shows a node
// in it and then uses the list's cell view, because row numbers and layouts belong to the node on
// show. The paint tests draw a row into a white image and look for pixels that are no longer
// white. Settings, title cache and notification centre are shared state, so the tests set or clear
// what they depend on before they measure.
class ZRDocumentTableCellViewTest : public ListFixture
{
protected:
    // The base fixture is set up before any document is made. uids is filled in day order, so
    // uids[n] belongs to doc n + 1: uids[1] is doc 2 and uids[5] is doc 6.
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
    // A list of names that match nothing gives no rows at all. It must not be taken for the
    // nullopt case below, which names no documents and so stands for all six rows.
    EXPECT_EQ(cells->updateLayout(QStringList{u"unknown"_s}), QList<int>{});
    EXPECT_EQ(cells->updateLayout(std::nullopt), (QList<int>{0, 1, 2, 3, 4, 5}));

    int refreshed = 0;
    // The handler counts model changes, with the list as context object so that the connection
    // ends with the list. The post below names doc 6, which is on show in row 0, so the zero is
    // not due to an unknown uid.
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
    // A fixed clock keeps the day count repeatable. Counting back 19 days from 20 March gives 1
    // March, the day of the oldest document.
    cells->setClock([] { return QDateTime(QDate(2026, 3, 20), QTime(8, 0)); });
    // The source answers true here, so the unpaid marks in this test do not hang on what the
    // library's settings hold.
    cells->setShowPaymentSource([] { return std::optional<bool>(true); });
    show(list, node(u"filter/notpaid"_s));
    // The list runs from newest to oldest, so last() is doc 1. The same record is asked about
    // again after the node has changed.
    const DocumentSchema oldest = list->arrayController()->arrangedDocuments().last();
    const ZRDocumentRowMarks marks = cells->marksFor(oldest, 300);
    EXPECT_EQ(marks.unpaidImage, u"ListUnpaidRed"_s);
    EXPECT_EQ(marks.dueDays, 19);
    show(list, node(u"all"_s));
    // Document, width and clock are as before and the node alone differs: among all documents the
    // unpaid mark sits at position 20 and no day count goes with it.
    EXPECT_EQ(cells->marksFor(oldest, 300).unpaidY, 20);
    EXPECT_FALSE(cells->marksFor(oldest, 300).dueDaysVisible);
}

TEST_F(ZRDocumentTableCellViewTest, EachListReadsThePaymentSettingOfItsOwnLibrary)
{
    LibraryFixture otherFolder;
    const std::shared_ptr<ZRDorvaneLibrary> other = otherFolder.openReady();
    ManagedObjectContext *otherMoc = other->moc().get();
    ASSERT_TRUE(otherMoc);
    // The two libraries get opposite values, so a list that read the setting of the wrong library
    // would give the wrong answer in at least one of the passes below.
    SettingsSchema::zqSingleton(*moc).setSShowPayment(true);
    SettingsSchema::zqSingleton(*otherMoc).setSShowPayment(false);
    // This is the one document put into the second library, so last() in the foreign list finds
    // it. It has no payment date, which leaves the setting to decide whether its unpaid mark
    // shows.
    DocumentSchema unpaid(otherMoc->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
    unpaid.setTitle(u"unpaid"_s);
    unpaid.setDate(QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
    unpaid.setConfirmed(true);
    save();
    ASSERT_TRUE(otherMoc->save());

    ZRDocumentListViewController *own = makeList();
    show(own, node(u"all"_s));
    auto *foreign = ZqViewControllerBase::create<ZRDocumentListViewController>(other, &settings);
    foreign->setFollowsViewVisibility(false);
    foreign->view()->resize(900, 500);
    // While it is in controllers the foreign list is treated like those from makeList. It has to
    // come out again before this test deletes it, or a dangling pointer would stay behind.
    controllers.append(foreign);
    show(foreign, node(u"all"_s));
    const auto unpaidMarkShown = [](ZRDocumentListViewController *list) {
        list->cellView()->updateLayout(std::nullopt); // forgets the setting read before
        return list->cellView()
            ->marksFor(list->arrayController()->arrangedDocuments().last(), 300)
            .unpaidVisible;
    };
    // Whichever library is the current one, each list reads its own.
    for (const std::shared_ptr<ZRDorvaneLibrary> &current : {library, other}) {
        // The first pass runs with the fixture's library as the current one and the second with
        // the other. Both passes expect true for the own list and false for the foreign one.
        const OpenLibraryScope scope(current);
        EXPECT_TRUE(unpaidMarkShown(own));
        EXPECT_FALSE(unpaidMarkShown(foreign));
    }
    // The order matters: the pointer leaves controllers, then the list is destroyed, and its
    // library is closed last, when no list is using it any more.
    controllers.removeOne(foreign);
    delete foreign;
    other->close();
}

TEST_F(ZRDocumentTableCellViewTest, APaintedRowShowsItsMarkWhereTheLayoutPutsIt)
{
    ZRDocumentListViewController *list = makeList();
    show(list, node(u"all"_s));
    DocumentSchema first = list->arrayController()->arrangedDocuments().first();
    // The change is not saved. Painting reads the record as it stands in memory, so the mark
    // appears all the same.
    first.setConfirmed(false);
    ZRDocumentTableCellView *cells = list->cellView();
    QImage image(300, ZRDocumentTableCellView::rowHeight, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.palette = list->tableView()->palette();
    cells->paint(&painter, option, list->tableView()->model()->index(0, 0));
    // Painting has to be finished before the pixels are read back from the image.
    painter.end();
    // The unconfirmed mark stands alone (layout position 20), left of the text on the title line.
    const QRect mark = ZRDocumentTableCellView::markRect(image.rect(), 20);
    EXPECT_EQ(mark.center().y(), ZRDocumentTableCellView::titleLineRect(image.rect()).center().y());
    EXPECT_NE(image.pixelColor(mark.center()), QColor(Qt::white));
    // Position 31 lies higher in the row than 20. With a single mark nothing is drawn there, so a
    // pixel on the top edge of that place still has the white of the fill.
    const QRect above = ZRDocumentTableCellView::markRect(image.rect(), 31);
    EXPECT_EQ(image.pixelColor(above.center().x(), above.top()), QColor(Qt::white));
}

// A row painted on white, and the bounds of what was drawn inside a band of it.
struct PaintedRow {
    QImage image;

    // Each pixel that is not white is joined to the result as a 1 by 1 rectangle. A band without
    // ink gives a null QRect, which callers test for before they compare edges. The loops use <=
    // because QRect's right() and bottom() are inside the rectangle. The band must lie within the
    // image: pixelColor gives an invalid colour outside it, and that would count as ink.
    QRect inked(const QRect &band) const
    {
        QRect found;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    found |= QRect(x, y, 1, 1);
        return found;
    }
};

// The row is looked up by the document's object, so callers need not know where sorting has put
// it. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
// returns a value.
PaintedRow paintRow(ZRDocumentListViewController *list, const DocumentSchema &document)
{
    const int row = int(list->arrayController()->objects().indexOf(document.object()));
    EXPECT_GE(row, 0);
    PaintedRow painted{QImage(360, ZRDocumentTableCellView::rowHeight, QImage::Format_ARGB32)};
    painted.image.fill(Qt::white);
    QPainter painter(&painted.image);
    QStyleOptionViewItem option;
    option.rect = painted.image.rect();
    option.palette = list->tableView()->palette();
    option.font = list->tableView()->font();
    list->cellView()->paint(&painter, option, list->tableView()->model()->index(row, 0));
    return painted;
}

TEST_F(ZRDocumentTableCellViewTest, TheMarksAndTitlesKeepTheirPlaceOnTheTitleLine)
{
    DocumentSchema dated = document(u"Xylophone"_s, 9);
    DocumentSchema undated = document(u"Xylophone"_s, 9);
    undated.setDate(QDateTime());
    DocumentSchema unconfirmed = document(u"Unconfirmed"_s, 10);
    unconfirmed.setConfirmed(false);
    save();
    ZRDocumentListViewController *list = makeList();
    show(list, node(u"all"_s));
    // The title line is the band 5 to 22 points from the row's top; the amount's place at its right end
    // lies outside the part looked at.
    const QRect titleLine(ZRDocumentTableCellView::contactX, 5, 200, 17);

    const PaintedRow mark = paintRow(list, unconfirmed);
    // The band ends 4 points before the texts begin, so that ink from the letters is not measured
    // as part of the dot.
    const QRect dot = mark.inked(QRect(0, 0, ZRDocumentTableCellView::contactX - 4, 48));
    ASSERT_FALSE(dot.isNull());
    // The title line covers y 5 to 21, so its middle is 13, and the dot's middle may lie between
    // 12 and 14.
    EXPECT_NEAR((dot.top() + dot.bottom()) / 2.0, (titleLine.top() + titleLine.bottom()) / 2.0, 1.0)
        << "the dot is centred on the title line";

    // The same title ends at the same place with or without a date before it.
    const QRect withDate = paintRow(list, dated).inked(titleLine);
    const QRect withoutDate = paintRow(list, undated).inked(titleLine);
    ASSERT_FALSE(withDate.isNull());
    ASSERT_FALSE(withoutDate.isNull());
    EXPECT_EQ(withDate.right(), withoutDate.right());
    // Both texts end at the same right edge, so the date in front of the title makes the ink begin
    // further left.
    EXPECT_GT(withoutDate.left(), withDate.left());
}

// The date fields show and read days in the library's order of day and month; the list and the table show
// them the same way, whatever the locale's own short date says.
TEST_F(ZRDocumentTableCellViewTest, TheListAndTheTableShowDaysInTheLibrarysOrder)
{
    DocumentSchema december = document(u"December"_s, 1);
    // Day 2 and month 12 differ and could each be read as a month, so the two orders give two
    // different texts that are both plausible dates.
    december.setDate(QDateTime(QDate(2017, 12, 2), QTime(12, 0)));
    save();
    ZRDocumentListViewController *list = makeList();
    show(list, node(u"all"_s));
    auto *table = makeList<ZRDocumentTableViewController>();
    show(table, node(u"all"_s));
    QStringList shown;
    for (const bool monthFirst : {false, true}) {
        SCOPED_TRACE(monthFirst ? "month first" : "day first");
        SettingsSchema::zqSingleton(*moc).setSFeatureDateFormatMDY(monthFirst);
        save();
        const QString field = december.dateString();
        shown << field;
        const int row = int(titles(list->arrayController()->arrangedDocuments()).indexOf(u"December"_s));
        ASSERT_GE(row, 0);
        // The layout is asked for anew in each pass, after the setting was saved, so a date text
        // kept from the pass before would fail here.
        const std::optional<ZRDocumentRowLayout> layout =
            list->cellView()->layoutAt(list->tableView()->model()->index(row, 0));
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->dateText, field);
        const int tableRow =
            int(titles(table->arrayController()->arrangedDocuments()).indexOf(u"December"_s));
        EXPECT_EQ(table->tableModel()->index(tableRow, 1).data().toString(), field);
    }
    // Without this check the test would also pass if the setting had no effect and both passes
    // showed the same text.
    EXPECT_NE(shown[0], shown[1]) << shown[0].toStdString();
}

TEST_F(ZRDocumentTableCellViewTest, TheRowsOnScreenReadTheirContactsTitlesInOneFetch)
{
    for (int day = 10; day <= 14; ++day)
        document(u"with contact %1"_s.arg(day), day, contact(u"Contact %1"_s.arg(day)));
    save();
    // Clearing the shared cache forces the first paint to read the titles. Titles left over from
    // making the records would hide the fetch that is to be counted.
    TitleCache::shared().invalidateAll();
    // The fetches of a first paint, less those a list whose contacts' titles are cached already makes.
    const auto fetchesOfFirstPaint = [this] {
        ZRDocumentListViewController *list = makeList();
        show(list, node(u"all"_s));
        // The five documents with contacts are the newest and fill rows 0 to 4. The viewport must
        // be at least five rows high, or part of their contacts would not be needed by the first
        // paint.
        EXPECT_GE(list->tableView()->viewport()->height(), 5 * ZRDocumentTableCellView::rowHeight);
        // The count is taken after the node is shown, so fetches for loading the list itself stay
        // out of the difference.
        const int before = moc->storeFetchCount();
        EXPECT_FALSE(list->tableView()->viewport()->grab().isNull());
        const int fetches = moc->storeFetchCount() - before;
        list->tableView()->viewport()->grab();
        EXPECT_EQ(moc->storeFetchCount() - before, fetches) << "painted again, nothing more is read";
        return fetches;
    };
    const int uncached = fetchesOfFirstPaint();
    // The first call has filled the cache and the second list finds the titles there. Other
    // fetches of a first paint occur in both numbers and cancel out, which leaves the one for the
    // contacts.
    EXPECT_EQ(uncached - fetchesOfFirstPaint(), 1) << "one fetch for the five contacts, not one per row";
    for (int day = 10; day <= 14; ++day) {
        // The newest document comes first, so the index runs against the day: day 14 is at index 0
        // and day 10 at index 4.
        const std::optional<QString> title = TitleCache::shared().cachedTitle(
            TitleCache::Kind::contact,
            controllers.first()->arrayController()->arrangedDocuments()[14 - day].contact());
        EXPECT_EQ(title.value_or(QString()), u"Contact %1"_s.arg(day));
    }
}

} // namespace
