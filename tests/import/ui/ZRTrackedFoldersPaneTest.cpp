// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ui/ZRTrackedFoldersPane.h"

#include "../ImportLibraryFixture.h"
#include "import/ZRImportSession.h"
#include "import/ZRSources.h"
#include "model/SourceSchema.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Exercises the list of tracked folders on top of a real library and its folder service. The
// fixture silences the importer, so adding a folder creates a record without importing anything.
// Tests add their folders first and build the pane afterwards, then select rows and act through
// the pane. Results are read from the rows, from the stored records and from the signals for
// saving and rebuilding, which show how often the work was done.
class ZRTrackedFoldersPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folders.isValid());
        fixture.open();
        // Borrowed from the library and not deleted here, so the pane and the test act on the same
        // instance.
        sources = ZRSources::of(*fixture.library);
        ASSERT_TRUE(sources);
        sources->setImporter([](const QList<QUrl> &, const std::shared_ptr<ZRImportSession> &) {});
    }

    QString add(const QString &name)
    {
        const QString path = folders.filePath(name);
        QDir().mkpath(path);
        sources->addTrackedFolder(QUrl::fromLocalFile(path), u"settings"_s);
        return path;
    }

    QTemporaryDir folders{QDir::homePath() + u"/dk-pane-test-XXXXXX"_s};
    ImportLibraryFixture fixture;
    ZRSources *sources = nullptr;
};

} // namespace

TEST_F(ZRTrackedFoldersPaneTest, ListsTheFoldersWithTheHomeFolderAsTilde)
{
    const QString scans = add(u"Scans"_s);
    ZRTrackedFoldersPane pane(fixture.library);
    ASSERT_EQ(pane.list()->count(), 1);
    const QString shown = pane.list()->item(0)->text();
    // A row is the title, a line break and the path, with the home folder shortened to a tilde.
    EXPECT_TRUE(shown.startsWith(u"Scans\n~/"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(scans.mid(QDir::homePath().size()))) << shown.toStdString();
    EXPECT_EQ(ZRTrackedFoldersPane::displayPath(QDir::homePath()), u"~"_s);
    EXPECT_EQ(ZRTrackedFoldersPane::displayPath(u"/srv/in"_s), u"/srv/in"_s);
    // Comparing the beginning of the text alone would turn this into "~x/in"; the match has to end
    // at a folder boundary.
    EXPECT_EQ(ZRTrackedFoldersPane::displayPath(QDir::homePath() + u"x/in"_s), QDir::homePath() + u"x/in"_s)
        << "a sibling of the home folder is not in it";
}

TEST_F(ZRTrackedFoldersPaneTest, RemovingThreeFoldersSavesOnceAndRebuildsTheObserverOnce)
{
    for (const QString &name : {u"A"_s, u"B"_s, u"C"_s, u"D"_s})
        add(name);
    ZRTrackedFoldersPane pane(fixture.library);
    ASSERT_EQ(pane.list()->count(), 4);
    // Selects A, B and C by row, which relies on the list showing the folders in the order A to D;
    // the row left over must be D.
    for (int row = 0; row < 3; ++row)
        pane.list()->item(row)->setSelected(true);
    // Both spies start after the folders were added, so they count the removal alone.
    QSignalSpy saved(&fixture.moc(), &ManagedObjectContext::didSave);
    QSignalSpy rebuilt(sources, &ZRSources::observersRebuilt);
    pane.removeSelectedFolders();
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(rebuilt.size(), 1);
    ASSERT_EQ(pane.list()->count(), 1);
    EXPECT_TRUE(pane.list()->item(0)->text().startsWith(u"D\n"_s));
}

TEST_F(ZRTrackedFoldersPaneTest, RemovingWithoutSelectionChangesNothing)
{
    add(u"A"_s);
    ZRTrackedFoldersPane pane(fixture.library);
    QSignalSpy rebuilt(sources, &ZRSources::observersRebuilt);
    pane.removeSelectedFolders();
    EXPECT_EQ(rebuilt.size(), 0);
    EXPECT_EQ(pane.list()->count(), 1);
}

TEST_F(ZRTrackedFoldersPaneTest, TheTrashChoiceIsOfferedForAFolderWithoutOtherFilesAndReachesItsImports)
{
    const QString empty = add(u"Scanner Output"_s);
    const QString kept = add(u"Kept Papers"_s);
    // Written before the pane is built, so the folder already holds a visible file when it is
    // selected.
    QFile file(QDir(kept).filePath(u"lease.pdf"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A hidden entry does not count: the file manager does not show it either.
    QDir().mkpath(QDir(empty).filePath(u".sync"_s));
    ZRTrackedFoldersPane pane(fixture.library);
    ASSERT_EQ(pane.list()->count(), 2);
    QCheckBox *choice = pane.deleteAfterImportChoice();
    // Selects by title and clears the old selection first. The line break is part of the
    // comparison, so a title that merely begins with the same words does not match.
    const auto select = [&](const QString &title) {
        pane.list()->clearSelection();
        for (int row = 0; row < pane.list()->count(); ++row) {
            if (pane.list()->item(row)->text().startsWith(title + u'\n'))
                pane.list()->item(row)->setSelected(true);
        }
    };

    select(u"Kept Papers"_s);
    EXPECT_FALSE(choice->isEnabled()) << "a folder with a file of the user's is never emptied";
    select(u"Scanner Output"_s);
    ASSERT_TRUE(choice->isEnabled());
    EXPECT_FALSE(choice->isChecked());
    QSignalSpy saved(&fixture.moc(), &ManagedObjectContext::didSave);
    // The choice is saved by the click itself, without a separate step to confirm it.
    choice->click();
    EXPECT_EQ(saved.size(), 1);
    // Clearing and selecting again makes the pane show the state for this folder afresh, so the
    // tick is not just left over from the click.
    select(u"Scanner Output"_s);
    EXPECT_TRUE(choice->isChecked());
    EXPECT_TRUE(choice->isEnabled()) << "once on, it may be turned off again";

    // The folder's imports now carry the choice, so each imported file goes to the trash.
    std::optional<bool> deletes;
    sources->setImporter([&deletes](const QList<QUrl> &, const std::shared_ptr<ZRImportSession> &session) {
        deletes = session->deleteAfterImport;
    });
    // Syncs the one folder by hand, which passes a session to the importer at once without waiting
    // for a file to appear.
    for (const SourceSchema &record : sources->trackedFolders()) {
        if (record.title() == u"Scanner Output"_s)
            sources->syncSource(record);
    }
    EXPECT_EQ(deletes, std::optional(true));

    choice->click();
    for (const SourceSchema &record : sources->trackedFolders()) {
        if (record.title() == u"Scanner Output"_s) {
            // A record with no value and one with false both count as off.
            EXPECT_FALSE(record.deleteAfterImport().value_or(false));
        }
    }
}
