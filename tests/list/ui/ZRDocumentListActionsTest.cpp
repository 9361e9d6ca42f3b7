// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ListTestSupport.h"
#include "foundation/NimDateExtensions.h"
#include "foundation/ZRUndoManager.h"
#include "foundation/ZqAlerts.h"
#include "library/RecordingImport.h"
#include "list/ZRDocumentMerge.h"
#include "model/CoreDataContext.h"
#include "model/RecordLookup.h"
#include "model/SettingsSchema.h"
#include "support/MinimalPdf.h"
#include "support/OpenLibraryScope.h"
#include "support/PdfTextOf.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>

namespace
{

using namespace Qt::StringLiterals;

// The import module of the tests: the documents of pretend imports still running, and those whose import
// was cancelled.
class ImportsOfDocuments : public RecordingImport
{
public:
    // Succeeds once for each entry in the running list: the uid is taken out, so a second call for
    // it returns false. Uids that were not running never reach the cancelled ones.
    bool cancelImportOfDocument(const QString &documentUid) override
    {
        if (!running.removeOne(documentUid))
            return false;
        cancelledDocuments.append(documentUid);
        return true;
    }

    QStringList running;
    QStringList cancelledDocuments;
};

// A list of eight unconfirmed documents, "d1" to "d8" in list order (sorted by date, ascending), of a library
// whose reference template reads "<template>-<counter>".
class ZRDocumentListActionsTest : public ListFixture
{
protected:
    // Does not call ListFixture::SetUp(), because the services have to be changed before the
    // library is constructed from them. It therefore has to fill in the library and the context
    // itself, which the inherited helpers and TearDown() rely on.
    void SetUp() override
    {
        ZRLibraryServices services = libraryFolder.services();
        // Template "R" with the counter at 5 gives "R-5".
        services.evaluateReferenceTemplate = [](const QString &stored, const QVariantMap &values) {
            return std::optional<QString>(stored + u'-' + values.value(u"counter"_s).toString());
        };
        // The module is kept in the fixture as well as handed to the library, so a test can set
        // its running imports and read the cancelled ones.
        services.makeImport = [this](ZRDorvaneLibrary &) -> std::shared_ptr<ZqLibraryImport> {
            imports = std::make_shared<ImportsOfDocuments>();
            return imports;
        };
        library = std::make_shared<ZRDorvaneLibrary>(services);
        library->setFileURL(libraryFolder.folderUrl());
        library->read(libraryFolder.folderUrl(), QString());
        // The context is taken only once the library reports that it is ready.
        ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));
        moc = library->moc().get();
        for (int day = 1; day <= 8; ++day) {
            DocumentSchema made = document(u"d%1"_s.arg(day), day);
            // document() makes confirmed documents, so this is taken back here.
            made.setConfirmed(false);
        }
        save();
        // Both keys are written before the list is created from these settings. With dates on 1 to
        // 8 March, ascending order makes row(n) the document titled "d" and n.
        settings.setValue(u"sortByField"_s, u"date"_s);
        settings.setValue(u"sortAscending"_s, true);
        list = makeList();
        show(list, node(u"all"_s));
    }

    // Both handlers are static state that outlives a test, and the tests install lambdas that
    // refer to their own local variables. They have to be gone before the next test runs.
    void TearDown() override
    {
        zqSetAlertHandler({});
        ZRDocumentListViewController::setUrlOpener({});
        ListFixture::TearDown();
    }

    // Numbers start at 1 and follow the current arrangement, which is read anew on each call.
    // After a change that moves or removes rows, the same number can mean another document, so
    // tests keep a uid or a record where that matters. The number is not checked against the size
    // of the list.
    DocumentSchema row(int number) const { return list->arrayController()->arrangedDocuments()[number - 1]; }

    // Replaces the selection by the given rows, numbered from 1 as in row(). An empty list leaves
    // nothing selected.
    void select(const QList<int> &numbers)
    {
        QItemSelectionModel *selection = list->arrayController()->selectionModel();
        selection->clearSelection();
        for (int number : numbers)
            selection->select(list->arrayController()->index(number - 1, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QStringList selectedTitles() const { return titles(list->selectedDocs()); }

    // Returned by value, yet a setter called on the temporary reaches the library's settings: the
    // tests set a value through one call and read the result through another. It needs a library
    // that is ready, as the pointer is dereferenced unchecked.
    SettingsSchema shared() { return *library->settingsShare(); }

    ZRDocumentListViewController *list = nullptr;
    std::shared_ptr<ImportsOfDocuments> imports;
};

TEST_F(ZRDocumentListActionsTest, ConfirmHandsOutConsecutiveReferencesAndMovesToTheNextUnconfirmed)
{
    shared().setSShowReference(true);
    shared().setSTemplateReference(u"R"_s);
    shared().setSReferenceCounter(5);
    row(3).setName(u""_s); // an empty reference is one the user chose
    save();
    select({2, 3, 4});
    list->doConfirm();
    // The counter starts at 5: d2 takes 5, d3 keeps its empty reference and uses up no number, d4
    // takes 6, and 7 is left for the next document.
    EXPECT_EQ(row(2).name(), u"R-5"_s);
    EXPECT_EQ(row(3).name(), u""_s);
    EXPECT_EQ(row(4).name(), u"R-6"_s);
    EXPECT_EQ(shared().sReferenceCounter(), 7);
    EXPECT_TRUE(row(2).confirmed() && row(3).confirmed() && row(4).confirmed());
    // The search starts behind the last confirmed row, so it finds d5 and not d1, which is
    // unconfirmed too.
    EXPECT_EQ(selectedTitles(), QStringList{u"d5"_s});

    // From the last unconfirmed row the search wraps to the top.
    for (int number : {5, 6, 7})
        row(number).setConfirmed(true);
    // By now d2 to d7 are confirmed. Confirming d8 leaves d1 as the one unconfirmed document.
    select({8});
    list->doConfirm();
    EXPECT_EQ(selectedTitles(), QStringList{u"d1"_s});
}

TEST_F(ZRDocumentListActionsTest, StatusActionsSkipLockedDocumentsWhereTheyMustAndUndoRevertsThem)
{
    shared().setSRevisionSafetyMode(2); // any mode other than 0 locks confirmed documents
    row(1).setConfirmed(true);
    row(2).setStar(true);
    save();
    // Without this the undo below would take back the set-up too, and the star of d2 would be
    // lost.
    QCoreApplication::processEvents(); // the set-up is an undo group of its own
    select({1, 2});
    list->doUnconfirm();
    // Locked d1 stays confirmed. The credit action that follows passes over d1 in the same way but
    // still changes d2.
    EXPECT_TRUE(row(1).confirmed());
    list->doMenuCredit();
    EXPECT_FALSE(row(1).credit());
    EXPECT_TRUE(row(2).credit());
    // The star is not covered by the lock, and each document's own star is inverted: d1 goes from
    // off to on, d2 from on to off.
    list->doFlag();
    EXPECT_TRUE(row(1).star());
    EXPECT_FALSE(row(2).star());

    QCoreApplication::processEvents(); // the event's undo group closes
    // One undo is enough for the credit and the star changes, as both actions ran within the same
    // event group.
    moc->undoManager()->undo();
    EXPECT_FALSE(row(1).star());
    EXPECT_TRUE(row(2).star());
    EXPECT_FALSE(row(2).credit());
}

TEST_F(ZRDocumentListActionsTest, PaidVariantsFillOnlyMissingPaymentDatesAndUndatedDocumentsAreToday)
{
    const QDateTime earlier(QDate(2025, 1, 2), QTime(0, 0));
    // The records are held directly, because clearing a date can move a row in a list sorted by
    // date, and row(n) might then name another document.
    DocumentSchema paid = row(1), dated = row(2), undated = row(3), today = row(4);
    paid.setPaymentDate(earlier);
    undated.setDate(QDateTime());
    save();
    select({1, 2, 3});
    list->doMenuPaid();
    // Three cases of one action: d1 keeps the payment date it had, d2 takes its own document date,
    // and the document without a date gets the start of today.
    EXPECT_EQ(paid.paymentDate(), earlier);
    EXPECT_EQ(dated.paymentDate(), dated.date());
    EXPECT_EQ(undated.paymentDate(), dayStart(QDateTime::currentDateTime()));

    today.setPaymentDate(QDateTime());
    const QList<DocumentSchema> arranged = list->arrayController()->arrangedDocuments();
    // Finds the row by the identity of its object, as its number may have changed since the
    // set-up.
    for (int number = 1; number <= arranged.size(); ++number) {
        if (arranged[number - 1].object() == today.object())
            select({number});
    }
    ASSERT_EQ(titles(list->selectedDocs()), QStringList{today.title()});
    // This variant ignores the document's own date: d4 is dated 4 March 2026, yet it gets the
    // start of today.
    list->doMenuPaidToday();
    EXPECT_EQ(today.paymentDate(), dayStart(QDateTime::currentDateTime()));
}

TEST_F(ZRDocumentListActionsTest, TrashingSelectsTheNextRemainingRowAndCancelsARunningImport)
{
    // The import counts as running under this uid, so the fake module accepts the cancellation and
    // records it.
    imports->running = {row(5).uid()};
    row(5).setBusy(true);
    save();
    // Taken before the trashing, after which row(5) may be another document.
    const QString fifth = row(5).uid();
    select({3, 5});
    list->doTrash();
    EXPECT_EQ(imports->cancelledDocuments, QStringList{fifth});
    // The new selection is looked at only after the pending events have run.
    QCoreApplication::processEvents();
    // The next row is counted from the last trashed one: with d3 and d5 gone it is d6, not d4 in
    // between.
    EXPECT_EQ(selectedTitles(), QStringList{u"d6"_s});
    // Trashing archives and does not delete, so the record can still be found by its uid. Its busy
    // mark went with the cancelled import.
    const std::optional<DocumentSchema> trashed = zqGetRecord<DocumentSchema>(moc, fifth);
    ASSERT_TRUE(trashed);
    EXPECT_TRUE(trashed->zqIsArchived());
    EXPECT_FALSE(trashed->busy());
}

TEST_F(ZRDocumentListActionsTest, DeletePermanentlyDeletesOnlyTheArchivedDocumentsAndSaysHowMany)
{
    row(1).setZqIsArchived(true);
    row(2).setZqIsArchived(true);
    save();
    // The uids are read while the rows still exist; after the deletion they are the means of
    // asking which documents are left.
    const QString first = row(1).uid(), second = row(2).uid(), third = row(3).uid();
    QString asked;
    // Takes the place of the dialog: it keeps the message and answers with the first button, which
    // lets the deletion go ahead.
    zqSetAlertHandler([&](const ZqAlert &alert) {
        asked = alert.message;
        return zqAlertFirstButtonResponse;
    });
    select({1, 2, 3});
    list->doTrashDeletePermanently();
    // Three documents are selected but just two are archived, so the question has to name 2.
    EXPECT_TRUE(asked.contains(u'2')) << asked.toStdString();
    const auto deleted = [this](const QString &uid) { return !zqGetRecord<DocumentSchema>(moc, uid); };
    EXPECT_TRUE(deleted(first));
    EXPECT_TRUE(deleted(second));
    EXPECT_FALSE(deleted(third));
}

TEST_F(ZRDocumentListActionsTest, ANewEntryAndDuplicatesBecomeTheSelection)
{
    row(2).setConfirmed(true);
    row(2).setName(u"R-1"_s);
    save();
    select({2});
    list->doDuplicateEntry();
    QCoreApplication::processEvents();
    const QList<DocumentSchema> selected = list->selectedDocs();
    ASSERT_EQ(selected.size(), 1);
    // The copy has a uid of its own and is marked as a duplicate, but it keeps the reference and
    // the confirmed state of its source.
    EXPECT_EQ(selected[0].via(), u"duplicate"_s);
    EXPECT_NE(selected[0].uid(), row(2).uid());
    EXPECT_EQ(selected[0].name(), u"R-1"_s);
    EXPECT_TRUE(selected[0].confirmed());
}

TEST_F(ZRDocumentListActionsTest, ContextMenuFollowsTheSelection)
{
    // The rows are numbered from 1. A hidden action must exist in the menu and be invisible, and
    // an enabled one must be both visible and enabled. A disabled one passes when it is greyed out
    // or hidden, so that list does not tell the two apart.
    struct Case {
        const char *name;
        QList<int> selected;
        QList<int> archived;
        qint16 mode;
        QStringList hidden;
        QStringList enabled;
        QStringList disabled;
    };

    // In the mixed case d1 is live and d2 archived, so trashing has d1 to work on while restoring
    // and deleting have d2; all three are offered together. In the locked case the star and the
    // payment stay available, while the status changes and trashing do not.
    const QList<Case> cases = {
        {"Empty",
         {},
         {},
         0,
         {u"doTrash:"_s, u"doTrashRestore:"_s, u"doTrashDeletePermanently:"_s},
         {u"doNewEntry:"_s},
         {u"copy:"_s, u"doDuplicateEntry:"_s, u"doFlag:"_s, u"doConfirm:"_s, u"doMergeDocuments:"_s}},
        {"MixedArchived",
         {1, 2},
         {2},
         0,
         {},
         {u"doTrash:"_s, u"doTrashRestore:"_s, u"doTrashDeletePermanently:"_s},
         {u"doUnconfirm:"_s}},
        {"LockedUnderRevisionSafety",
         {1},
         {},
         1,
         {u"doMergeDocuments:"_s, u"doTrashRestore:"_s},
         {u"doFlag:"_s, u"doMenuPaid:"_s},
         {u"doConfirm:"_s,
          u"doUnconfirm:"_s,
          u"doMenuCredit:"_s,
          u"doMenuDebit:"_s,
          u"doMenuDocument:"_s,
          u"doTrash:"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shared().setSRevisionSafetyMode(c.mode);
        // Sets all eight rows anew, so that no case inherits the state of the one before. Under a
        // mode other than 0 the first row is confirmed, which is what locks it.
        for (int number = 1; number <= 8; ++number) {
            row(number).setZqIsArchived(c.archived.contains(number));
            row(number).setConfirmed(c.mode != 0 && number == 1);
        }
        save();
        select(c.selected);
        QMenu *menu = list->contextMenu();
        list->updateMenuVisibility(menu);
        // The menu's actions are found by object name, which is the action string itself.
        const auto item = [menu](const QString &action) { return menu->findChild<QAction *>(action); };
        for (const QString &action : c.hidden) {
            // A missing action would be a null pointer in the next line, so the test stops here
            // instead.
            ASSERT_TRUE(item(action)) << action.toStdString();
            EXPECT_FALSE(item(action)->isVisible()) << action.toStdString();
        }
        for (const QString &action : c.enabled) {
            EXPECT_TRUE(item(action)->isVisible()) << action.toStdString();
            EXPECT_TRUE(item(action)->isEnabled()) << action.toStdString();
        }
        for (const QString &action : c.disabled)
            EXPECT_FALSE(item(action)->isVisible() && item(action)->isEnabled()) << action.toStdString();
    }
}

TEST_F(ZRDocumentListActionsTest, MergingNeedsTheClickedDocumentInTheSelectionAndRevisionSafetyOff)
{
    // Plain names with no stored file behind them; they are enough for the check whether merging
    // is allowed, which is all that is tested here.
    for (int number : {1, 2, 3})
        row(number).setAsset(u"asset:x"_s + QString::number(number));
    save();
    select({1, 2});
    // This index counts from 0, unlike the numbers of select() and row(): 1 is d2.
    list->prepareContextMenu(1); // the second row, part of the selection: the selection stays
    EXPECT_EQ(selectedTitles(), (QStringList{u"d1"_s, u"d2"_s}));
    EXPECT_TRUE(zrCanMergeDocuments(list->actionState()));
    // A later context click below the rows leaves no target.
    list->prepareContextMenu(-1);
    EXPECT_FALSE(zrCanMergeDocuments(list->actionState()));
    // Makes d2 the target again, since the click below the rows had cleared it. The next refusal
    // is then due to the selection alone.
    list->prepareContextMenu(1);
    // A target outside the selection (reached from the menu bar after the selection moved) is no target.
    select({1, 3});
    EXPECT_FALSE(zrCanMergeDocuments(list->actionState()));
    // Brings back the state in which merging was allowed, so that the mode is the one thing left
    // to forbid it.
    select({1, 2});
    for (qint16 mode : {qint16(1), qint16(2)}) {
        shared().setSRevisionSafetyMode(mode);
        EXPECT_FALSE(zrCanMergeDocuments(list->actionState())) << mode;
        EXPECT_TRUE(zrIsDocumentActionHidden(u"doMergeDocuments:"_s, list->actionState())) << mode;
    }
}

TEST_F(ZRDocumentListActionsTest, SourceAddressesOpenOnlyAsWebPagesOrFiles)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(u"bill.pdf"_s);
    // Creates the file, empty, so that the local address in the list points to something that
    // exists.
    QFile(file).open(QIODevice::WriteOnly);
    const QStringList sources = {u"javascript:alert(1)"_s,
                                 u"https://example.org/bill"_s,
                                 QUrl::fromLocalFile(file).toString(),
                                 u"smb://server/share"_s};
    for (int i = 0; i < sources.size(); ++i)
        row(i + 1).setUrlString(sources[i]);
    save();
    QList<QUrl> opened;
    // Records the addresses in place of opening them, and returns true as if each had been opened.
    ZRDocumentListViewController::setUrlOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    select({1, 2, 3, 4});
    list->doMenuOpenOriginalSourceFiles();
    // Of the four sources the script and the network share are dropped; the other two come in row
    // order.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(sources[1]), QUrl(sources[2])}));
    QList<QUrl> shown;
    ZRDocumentListViewController::setFilesRevealer([&](const QList<QUrl> &files) { shown = files; });
    list->doMenuShowOriginalSourceFiles();
    // Reset here because TearDown() does not cover this handler, and the lambda refers to a local
    // variable.
    ZRDocumentListViewController::setFilesRevealer({});
    // Showing is narrower than opening: the web page has no file to reveal, so just the local one
    // remains.
    EXPECT_EQ(shown, QList<QUrl>{QUrl(sources[2])});
}

TEST_F(ZRDocumentListActionsTest, OriginalsOpenAsPrivateCopiesWithADocumentExtensionOnly)
{
    const OpenLibraryScope open(library);
    const QStringList types = {u"application/x-desktop"_s, u"application/x-executable"_s, u"image/png"_s};
    for (int i = 0; i < types.size(); ++i) {
        // The same title for all three, so that copies named after it would collide.
        row(i + 1).setTitle(u"same"_s);
        row(i + 1).setAssetOriginal(
            library->zqAssetStoreInLibrary("original " + QByteArray::number(i), u"file"_s, types[i], {}));
    }
    save();
    QList<QUrl> opened;
    ZRDocumentListViewController::setUrlOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    select({1, 2, 3});
    list->doMenuOpenOriginalFiles();
    ASSERT_EQ(opened.size(), 3);
    QStringList suffixes;
    for (const QUrl &url : opened) {
        const QFileInfo copy(url.toLocalFile());
        suffixes.append(copy.suffix());
        // The mask covers the group bits (0x0070) and the bits of others (0x0007). A result of 0
        // means that just the owner has rights; the folder around the copy is held to the same.
        EXPECT_EQ(copy.permissions() & 0x0077, 0) << copy.filePath().toStdString();
        EXPECT_EQ(QFileInfo(copy.absolutePath()).permissions() & 0x0077, 0);
    }
    // The two program types lose any telling extension and become "bin"; the image keeps "png".
    EXPECT_EQ(suffixes, (QStringList{u"bin"_s, u"bin"_s, u"png"_s}));
    EXPECT_EQ(QSet<QUrl>(opened.cbegin(), opened.cend()).size(), 3); // one file each, same name or not
}

// Makes one page for each text, in the order given. The texts can be read back with pdfTextOf(),
// which lets a test tell where each page ended up.
QByteArray pdfOfPages(const QList<QByteArray> &texts)
{
    QList<MinimalPdf::Page> pages;
    for (const QByteArray &text : texts)
        pages.append({QRectF(0, 0, 595, 842), 0, MinimalPdf::text(72, 700, 12, text), {}});
    return MinimalPdf::build(pages);
}

TEST_F(ZRDocumentListActionsTest, MergeAppendsTheSourcesPagesInOrderAndUnitesTheTags)
{
    const OpenLibraryScope open(library);
    const auto store = [this](const QByteArray &pdf) {
        return library->zqAssetStoreInLibrary(pdf, u"file.pdf"_s, u"application/pdf"_s, {});
    };
    // The target is the second row and its source the first, so the expected page order, target
    // first, differs from the order in the list.
    row(2).setAsset(store(pdfOfPages({"Target"})));
    row(2).setTagsJson(u"{\"a\":true,\"b\":true}"_s);
    row(1).setAsset(store(pdfOfPages({"First", "Second"})));
    row(1).setTagsJson(u"{\"b\":true,\"c\":true}"_s);
    row(3).setTagsJson(u"{\"d\":true}"_s); // no PDF: no pages, its tags all the same
    save();
    const QString target = row(2).uid();
    // The merge runs in a child context, while the checks below read through the main one: its
    // changes have to have arrived there.
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*moc);
    ASSERT_EQ(zrMergeDocuments(*child, target, {row(1).uid(), row(3).uid()}), ZRMergeResult::merged);
    const DocumentSchema merged = *zqGetRecord<DocumentSchema>(moc, target);
    const QString text = pdfTextOf(*merged.zqAssetData());
    EXPECT_LT(text.indexOf(u"Target"_s), text.indexOf(u"First"_s));
    EXPECT_LT(text.indexOf(u"First"_s), text.indexOf(u"Second"_s));
    // The order of the tags is not part of the check, hence the sorting. The tag "b", which both
    // documents carry, must appear once.
    QStringList tags = merged.zqTagsUIDList();
    tags.sort();
    EXPECT_EQ(tags, (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    // The sources are archived, not deleted, and that includes d3, which had no pages to give.
    for (int number : {1, 3})
        EXPECT_TRUE(zqGetRecord<DocumentSchema>(moc, row(number).uid())->zqIsArchived());
}

TEST_F(ZRDocumentListActionsTest, AMergeWithAnUnreadableSourceChangesNothing)
{
    const OpenLibraryScope open(library);
    const QString targetAsset =
        library->zqAssetStoreInLibrary(pdfOfPages({"Target"}), u"t.pdf"_s, u"application/pdf"_s, {});
    row(1).setAsset(targetAsset);
    row(2).setAsset(
        library->zqAssetStoreInLibrary(pdfOfPages({"Good"}), u"g.pdf"_s, u"application/pdf"_s, {}));
    // The bad source stands behind a good one, so the merge meets a usable document first and must
    // still leave that one untouched.
    row(3).setAsset(library->zqAssetStoreInLibrary("not a pdf", u"b.pdf"_s, u"application/pdf"_s, {}));
    save();
    const QString assets = libraryFolder.folderPath() + u"/assets"_s;
    const auto countFiles = [&assets] {
        int count = 0;
        QDirIterator files(assets, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            files.next();
            ++count;
        }
        return count;
    };
    // Counted after the three files were stored, so a file that the failed merge left behind would
    // show up as a difference.
    const int before = countFiles();
    const std::unique_ptr<ManagedObjectContext> child = zqMakePrivateContext(*moc);
    EXPECT_EQ(zrMergeDocuments(*child, row(1).uid(), {row(2).uid(), row(3).uid()}),
              ZRMergeResult::unreadablePdf);
    EXPECT_EQ(row(1).asset(), targetAsset);
    EXPECT_FALSE(row(2).zqIsArchived());
    EXPECT_FALSE(row(3).zqIsArchived());
    EXPECT_EQ(countFiles(), before);
}

TEST(ZRDocumentListDragTest, SelectedRowsAreDraggedOutAsTheirDocumentsOnceTheyHaveAClipboardForm)
{
    LibraryFixture folder;
    const std::shared_ptr<ZRDorvaneLibrary> library = folder.openReady();
    ManagedObjectContext *moc = library->moc().get();
    for (const QString &title : {u"a"_s, u"b"_s, u"c"_s}) {
        DocumentSchema made(moc->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
        made.setTitle(title);
    }
    ASSERT_TRUE(moc->save());
    QList<QStringList> dragged;
    // The hook is static and is installed before the list is created. It returns a new object that
    // the caller takes over; below, the unique_ptr around the result of mimeData() frees it.
    ZRDocumentListViewController::setDocumentsDragData(
        [&](const QList<DocumentSchema> &documents, const std::shared_ptr<ZRLibraryRecords> &from) {
            EXPECT_EQ(from, library);
            QStringList names;
            for (const DocumentSchema &document : documents)
                names.append(document.title());
            dragged.append(names);
            auto *data = new QMimeData;
            data->setText(names.join(u','));
            return data;
        });
    QTemporaryDir settingsFolder;
    QSettings settings(settingsFolder.filePath(u"d.ini"_s), QSettings::IniFormat);
    auto *list = ZqViewControllerBase::create<ZRDocumentListViewController>(library, &settings);
    list->setFollowsViewVisibility(false);
    list->view()->show();
    list->viewWillAppear();
    list->viewDidAppear();
    // The list gets a bare pointer to this node, so the local variable has to live until the list
    // is deleted.
    auto tree = std::make_shared<ZRTreeObject>(u"all"_s);
    list->setRepresentedObject(QVariant::fromValue(tree.get()));
    ZRDocumentArrayController *rows = list->arrayController();
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_TRUE(list->tableView()->dragEnabled());
    EXPECT_TRUE(rows->flags(rows->index(0, 0)) & Qt::ItemIsDragEnabled);
    // The model is asked directly, so no drag has to be carried out. Rows 2 and 0 are passed in,
    // and one call with both documents is expected.
    const std::unique_ptr<QMimeData> data(rows->mimeData({rows->index(2, 0), rows->index(0, 0)}));
    ASSERT_TRUE(data);
    ASSERT_EQ(dragged.size(), 1);
    EXPECT_EQ(dragged[0].size(), 2);
    // The hook refers to local variables and would otherwise outlast them.
    ZRDocumentListViewController::setDocumentsDragData({});
    // The list goes first, while the library is still open and the local settings it was given
    // still exist.
    delete list;
    library->close();
}

} // namespace

TEST_F(ZRDocumentListActionsTest, InstalledDocumentsCommandsActOnTheSelectionOrTheWholeList)
{
    QList<QStringList> received;
    ZRDocumentListViewController::setDocumentsCommand(
        {u"doShare:"_s},
        [&received](const QString &action,
                    const QList<DocumentSchema> &documents,
                    const auto &,
                    QWidget *anchor) {
            // Each entry holds the action, then whether an anchor widget was passed, then the
            // titles of the documents.
            received.append(QStringList{action, anchor ? u"anchor"_s : u"none"_s} + titles(documents));
        });
    ZRDocumentListViewController *commanded = makeList();
    show(commanded, node(u"all"_s));
    // The commands are removed again right after the list was made, and that list still answers to
    // them. The fixture's own list, made before they were installed, does not: a list takes up the
    // commands that are installed when it is created.
    ZRDocumentListViewController::setDocumentsCommand({}, {});
    ASSERT_TRUE(commanded->respondsToAction(u"doShare:"_s));
    EXPECT_FALSE(list->respondsToAction(u"doShare:"_s));
    EXPECT_TRUE(commanded->validateAction(u"doShare:"_s, nullptr));

    // Nothing is selected in this list yet, so the command gets all eight documents: 2 + 8
    // entries.
    commanded->performAction(u"doShare:"_s, nullptr);
    QItemSelectionModel *selection = commanded->arrayController()->selectionModel();
    // Row index 1 is d2, and from now on the command gets just this one.
    selection->select(commanded->arrayController()->index(1, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    commanded->performAction(u"doShare:"_s, nullptr);
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].mid(0, 2), (QStringList{u"doShare:"_s, u"anchor"_s}));
    EXPECT_EQ(received[0].size(), 2 + 8);
    EXPECT_EQ(received[1], (QStringList{u"doShare:"_s, u"anchor"_s, u"d2"_s}));
}
