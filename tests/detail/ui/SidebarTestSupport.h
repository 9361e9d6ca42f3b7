// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "LibraryFixture.h"
#include "detail/ui/ZRInfoViewController.h"
#include "detail/ui/ZqListedView.h"
#include "foundation/ZRUndoManager.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

// An opened library whose reference template evaluates to "2024-00" and the counter, with one stored
// expense, and a sidebar over it showing that document.
class SidebarFixture : public ::testing::Test
{
protected:
    // Opens the library by hand, because the services have to be changed before the library is
    // constructed with them. A derived fixture calls this before its own setup: settings() and
    // document() need the open library and the uid set here.
    void SetUp() override
    {
        ZRLibraryServices services = folder.services();
        // Ignores the template's text and uses only the counter: 42 gives "2024-0042", and a
        // missing counter counts as 0.
        services.evaluateReferenceTemplate = [](const QString &, const QVariantMap &values) {
            return std::optional<QString>(
                QStringLiteral("2024-00%1").arg(values.value(QStringLiteral("counter")).toInt()));
        };
        library = std::make_shared<ZRDorvaneLibrary>(services);
        library->setFileURL(folder.folderUrl());
        library->read(folder.folderUrl(), QStringLiteral("de.quellard.dorvane.library"));
        // Reading ends later, so the context is fetched only once the library reports that it is
        // ready.
        ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));
        moc = library->moc().get();
        settings().setSTemplateReference(QStringLiteral("stored"));
        settings().setSReferenceCounter(42);
        showEveryPanel(true);
        DocumentSchema document = DocumentSchema::zqCreateDocument(*moc);
        document.setTitle(QStringLiteral("Receipt"));
        uid = document.uid();
        ASSERT_TRUE(moc->save());
        // Each test's undo steps are its own.
        settle();
        // Settling first lets queued work register its undo steps, so that they are cleared too.
        library->windowWillReturnUndoManager()->removeAllActions();
    }

    // The sidebar goes before the library closes; the members' own destruction would come too late
    // for that.
    void TearDown() override
    {
        sidebar.reset();
        library->close();
    }

    SettingsSchema settings() { return *library->settingsShare(); }

    // Looks the record up anew on each call, and needs the document to exist still.
    DocumentSchema document() { return *zqGetRecord<DocumentSchema>(moc, uid); }

    // Changes the settings without saving them; that is left to the caller.
    void showEveryPanel(bool shown)
    {
        SettingsSchema shared = settings();
        shared.setSShowReference(shown);
        shared.setSShowTitle(shown);
        shared.setSShowNotes(shown);
        shared.setSShowID(shown);
        shared.setSShowPayment(shown);
        shared.setSShowTax(shown);
        shared.setSShowContact(shown);
        shared.setSShowCategory(shown);
        shared.setSShowTag(shown);
        shared.setSShowBank(shown);
    }

    // Locked: confirmed under revision-safety mode 1, saved.
    void lockDocument()
    {
        settings().setSRevisionSafetyMode(1);
        document().setConfirmed(true);
        // A failed ASSERT leaves only this helper, so the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(moc->save());
    }

    // The fixture owns the result. A second call destroys the previous sidebar, after the new one
    // is made, and with it the panels a test may still point to.
    ZRInfoViewController *makeSidebar()
    {
        sidebar.reset(ZqViewControllerBase::create<ZRInfoViewController>(library));
        sidebar->setFollowsViewVisibility(false);
        sidebar->view()->resize(320, 700);
        sidebar->view()->show();
        sidebar->setRepresentedObject(uid);
        return sidebar.get();
    }

    // Needs makeSidebar to have run, as the sidebar is null before.
    std::vector<ZqViewControllerBase *> panels() const { return sidebar->listedView()->viewControllers(); }

    template <typename Panel> Panel *panel() const
    {
        for (ZqViewControllerBase *controller : panels()) {
            if (auto *found = qobject_cast<Panel *>(controller))
                return found;
        }
        return nullptr;
    }

    // Runs the queued rebuilds.
    static void settle()
    {
        // Handling one event can queue another, so several turns are run instead of one.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order: the sidebar first, then the library, and last the
    // folder with its files.
    LibraryFixture folder;
    std::shared_ptr<ZRDorvaneLibrary> library;
    ManagedObjectContext *moc = nullptr;
    QString uid;
    std::unique_ptr<ZRInfoViewController> sidebar;
};
