// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ListTestSupport.h"
#include "foundation/ui/ZqView.h"
#include "library/ZRLibraryDocumentEvents.h"
#include "list/ui/ZRDocumentListFactory.h"
#include "window/ZRTreeRefresh.h"
#include "window/ui/DestinationViewManager.h"
#include "window/ui/ZRMainViewController.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// What one event of the library did to the window: the list's reloads, the tree's rebuilds and badge
// passes, and the documents then selected.
struct Reactions {
    qsizetype listReloads = 0;
    qsizetype treeRebuilds = 0;
    qsizetype badgePasses = 0;
    QStringList selected;

    friend bool operator==(const Reactions &, const Reactions &) = default;
};

void PrintTo(const Reactions &r, std::ostream *out)
{
    *out << "{reloads " << r.listReloads << ", rebuilds " << r.treeRebuilds << ", badges " << r.badgePasses
         << ", selected " << r.selected.join(u',').toStdString() << "}";
}

// A library window's main view over the fixture's library, its "all" node showing the document list.
class ZRMainViewControllerListTest : public ListFixture
{
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        bread = document(u"bread"_s, 3).uid();
        ticket = document(u"ticket"_s, 9).uid();
        food = document(u"food"_s, 5).uid();
        save();
        library->handleDocumentsCount(); // an empty library would get the placeholder
        zrRegisterDocumentListDestinations(&settings);
        window.resize(900, 600);
        auto *host = new ZqView;
        window.setCentralWidget(host);
        main->setDorvaneLibrary(library);
        host->setViewController(main);
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !main->treeContent().isEmpty(); }, 5000));
        main->handleSelectTreeNodeWithUID(u"all"_s);
        list = dynamic_cast<ZRDocumentListViewController *>(main->manager()->documentListViewController());
        ASSERT_TRUE(list);
        settle();
    }

    void TearDown() override
    {
        window.close();
        for (const auto destination : {DestinationViewManager::Destination::documentList,
                                       DestinationViewManager::Destination::documentTable})
            DestinationViewManager::registerDestination(destination, {});
        ListFixture::TearDown();
    }

    // Long enough for a debounced rebuild and the badge pass after it.
    static void settle() { QTest::qWait(1300); }

    Reactions reactionsTo(const std::function<void()> &event)
    {
        QSignalSpy reloads(list->arrayController(), &QAbstractItemModel::modelReset);
        QSignalSpy rebuilds(main->treeRefresh(), &ZRTreeRefresh::rendered);
        QSignalSpy badges(main->treeRefresh(), &ZRTreeRefresh::badgesApplied);
        event();
        settle();
        return {reloads.size(),
                rebuilds.size(),
                badges.size(),
                titles(list->arrayController()->selectedDocuments())};
    }

    QMainWindow window;
    ZRMainViewController *main = ZqViewControllerBase::create<ZRMainViewController>(&settings);
    ZRDocumentListViewController *list = nullptr;
    QString bread;
    QString ticket;
    QString food;
};

TEST_F(ZRMainViewControllerListTest, EachDocumentEventOfTheLibraryMovesTheListTheTreeAndTheSelectionOnce)
{
    ZRLibraryDocumentEvents *events = library->documentEvents();
    const ZRImportBatch byHand{QDateTime(QDate(2026, 3, 20), QTime(9, 0)), std::nullopt};

    struct Case {
        const char *name;
        std::function<void()> event;
        Reactions expected;
    };

    const std::vector<Case> cases = {
        {"SelectionRequested",
         [&] {
             events->requestSelection({{bread}, std::nullopt});
         },
         {1, 0, 0, {u"bread"_s}}}, // a reveal fetches afresh
        {"Inserted",
         [&] {
             events->announceInserted({{food}, byHand});
         },
         {0, 0, 0, {u"food"_s}}},
        {"Changed", [&] { events->announceChanged({}); }, {1, 1, 1, {u"food"_s}}},
        {"RecordsChanged", [&] { events->announceRecordsChanged({}); }, {1, 1, 0, {u"food"_s}}},
        {"CountsChanged", [&] { events->announceCountsChanged({}); }, {0, 0, 1, {u"food"_s}}},
        {"Removed",
         [&] {
             events->announceRemoved({{ticket}, std::nullopt});
         },
         {1, 1, 1, {u"food"_s}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reactionsTo(c.event), c.expected);
    }
}

} // namespace
