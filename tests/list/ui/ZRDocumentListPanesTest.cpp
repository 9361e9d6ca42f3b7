// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentListPanes.h"

#include "ListTestSupport.h"
#include "foundation/ui/ZqView.h"
#include "library/ZRDorvaneLibrary.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/DocumentListDestinationManager.h"
#include "list/ui/ZRDestinationStandIn.h"
#include "model/RecordLookup.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace
{

// A detail pane as another subsystem would register it: it keeps the uids it was handed and reads its
// document on the library's main context each time it is asked.
class RecordingDetailPane : public ZqViewController
{
    Q_OBJECT

public:
    // The list of received uids belongs to the caller and has to outlive the pane, which writes to
    // it through the pointer.
    RecordingDetailPane(const std::shared_ptr<ZRLibraryRecords> &library, QStringList *received)
        : m_library(library)
    {
        connect(this, &ZqViewControllerBase::representedObjectChanged, this, [this, received] {
            // Only strings are noted, so a represented object that is cleared or of another type
            // adds no entry.
            if (representedObject().typeId() == QMetaType::QString)
                received->append(representedObject().toString());
        });
    }

    // Looks the document up by its uid on each call and keeps no record. The result is empty when
    // the library is gone or has no such document.
    QString title() const
    {
        const std::shared_ptr<ZRLibraryRecords> library = m_library.lock();
        const std::optional<DocumentSchema> document =
            library ? zqGetRecord<DocumentSchema>(library->safeMOC(), representedObject().toString())
                    : std::nullopt;
        return document ? document->title() : QString();
    }

private:
    // Weak, so that the pane does not keep the library alive.
    std::weak_ptr<ZRLibraryRecords> m_library;
};

class ZRDocumentListPanesTest : public ListFixture
{
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        document(u"bread"_s, 3);
        document(u"rent"_s, 4);
        save();
    }

    // The registration is global, and its factory captures this fixture. It has to be withdrawn
    // before the fixture is destroyed.
    void TearDown() override
    {
        zrRegisterDocumentListPane(ZRDocumentListPane::detail, {});
        ListFixture::TearDown();
    }

    // Has to be called before makeList(), so that the list finds the factory.
    void registerRecordingPane()
    {
        zrRegisterDocumentListPane(ZRDocumentListPane::detail,
                                   [this](const ZRDocumentListPaneContext &context) {
                                       auto pane =
                                           std::make_unique<RecordingDetailPane>(context.library, &received);
                                       // The bare pointer is taken before ownership passes to the
                                       // caller.
                                       made = pane.get();
                                       return pane;
                                   });
    }

    // Rows count from 0. The uid comes back only if exactly one document is selected; otherwise
    // the string is empty, which the callers check or compare.
    QString selectRow(ZRDocumentListViewController *list, int row)
    {
        list->tableView()->selectRow(row);
        const QList<DocumentSchema> selected = list->arrayController()->selectedDocuments();
        return selected.size() == 1 ? selected.first().uid() : QString();
    }

    QStringList received;
    // Becomes null by itself when the pane is deleted by its owner.
    QPointer<RecordingDetailPane> made;
};

TEST_F(ZRDocumentListPanesTest, ARegisteredDetailPaneIsHandedTheUidOfTheSelectedDocument)
{
    registerRecordingPane();
    ZRDocumentListViewController *list = makeList();
    show(list, node(u"all"_s));
    ASSERT_TRUE(made);
    const QString first = selectRow(list, 0);
    const QString second = selectRow(list, 1);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(list->destinationView()->viewController(), made.data());
    // The comparison is exact: one uid for each selection, in order, with no repeats.
    EXPECT_EQ(received, (QStringList{first, second}));
    EXPECT_EQ(made->title(), zqGetRecord<DocumentSchema>(moc, second)->title());
}

TEST_F(ZRDocumentListPanesTest, ThePaneOutlivesAContextResetAndTheLibrarysClosing)
{
    registerRecordingPane();
    ZRDocumentListViewController *list = makeList();
    show(list, node(u"all"_s));
    const QString uid = selectRow(list, 0);
    ASSERT_TRUE(made);
    const QString title = made->title();
    ASSERT_FALSE(title.isEmpty());
    // A reset frees every document object of the context; the pane held none of them, and the list
    // hands it the uid again once the document is selected again.
    moc->reset();
    // The list needs new objects after the reset, so it fetches again before a row is selected.
    list->arrayController()->safeFetch();
    EXPECT_EQ(selectRow(list, 0), uid);
    EXPECT_EQ(made->title(), title);
    // TearDown() closes the library a second time, so close() has to bear being called twice.
    library->close();
    // The fixture still holds the library, so the weak pointer can be locked; the title is empty
    // because the lookup no longer finds the document.
    EXPECT_EQ(made->title(), QString());
}

TEST_F(ZRDocumentListPanesTest, AnotherRegistrationReplacesThePaneAndAnEmptyOneBringsTheStandInBack)
{
    registerRecordingPane();
    ZRDocumentListViewController *recording = makeList();
    show(recording, node(u"all"_s));
    EXPECT_TRUE(qobject_cast<RecordingDetailPane *>(recording->manager()->detailViewController()));

    int madeByOther = 0;
    // The factory refers to the local counter, so it must be replaced before the test ends; the
    // empty registration below does that.
    zrRegisterDocumentListPane(ZRDocumentListPane::detail, [&madeByOther](const ZRDocumentListPaneContext &) {
        ++madeByOther;
        return std::make_unique<ZqViewController>();
    });
    ZRDocumentListViewController *other = makeList();
    show(other, node(u"all"_s));
    // One list was made since the counter was set up, so the factory ran once.
    EXPECT_EQ(madeByOther, 1);
    EXPECT_FALSE(qobject_cast<RecordingDetailPane *>(other->manager()->detailViewController()));

    zrRegisterDocumentListPane(ZRDocumentListPane::detail, {});
    ZRDocumentListViewController *standIn = makeList();
    show(standIn, node(u"all"_s));
    const auto *detail = qobject_cast<ZRDestinationStandIn *>(standIn->manager()->detailViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->kind(), ZRDestinationStandIn::Kind::detail);
}

} // namespace

#include "ZRDocumentListPanesTest.moc"
