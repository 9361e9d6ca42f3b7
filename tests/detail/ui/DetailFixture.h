// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "QueuedOperationsImport.h"
#include "detail/DetailTestPdfs.h"
#include "detail/ui/ZRPDFController.h"
#include "detail/ui/ZRPDFDetailViewController.h"
#include "detail/ui/ZRPDFView.h"
#include "import/ZRImport.h"
#include "import/ZRImportOperationFactory.h"
#include "library/LibraryFixture.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "model/SettingsSchema.h"
#include "model/TaxRate.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/OpenLibraryScope.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// An opened library with one receipt document whose file is a small PDF, user defaults of its own, and
// a detail view over that document, shown at a fixed size.
class DetailFixture : public testing::Test
{
protected:
    // With queuedImports set before SetUp(), the library's import module is a QueuedOperationsImport
    // (imports); with applicationImports the import module the application gives every library;
    // otherwise the library fixture's recording one.
    std::shared_ptr<ZRDorvaneLibrary> openLibrary()
    {
        // The services must name their import module before the library is constructed from them,
        // so a test that wants another module cannot use openReady() and takes the longer way
        // below.
        if (!queuedImports && !applicationImports)
            return folder.openReady();
        ZRLibraryServices services = folder.services();
        // With both flags set this branch wins, and imports stays null.
        if (applicationImports) {
            services.makeImport = [](ZRDorvaneLibrary &opened) -> std::shared_ptr<ZqLibraryImport> {
                // The callback gets a plain reference, while the import needs shared ownership of
                // the records. lock() gives null as long as no shared_ptr owns the library, so
                // this must not run from the library's constructor.
                const std::shared_ptr<ZRLibraryRecords> records = opened.weak_from_this().lock();
                return std::make_shared<ZRImport>(records, zqImportOperationMaker(records));
            };
        } else {
            // Kept in the fixture as well, so that a test can reach the queued operations. The
            // callback hands out this same object however often it is called.
            imports = std::make_shared<QueuedOperationsImport>();
            std::shared_ptr<ZqLibraryImport> import = imports;
            services.makeImport = [import](ZRDorvaneLibrary &) { return import; };
        }
        auto made = std::make_shared<ZRDorvaneLibrary>(services);
        made->setFileURL(folder.folderUrl());
        made->read(folder.folderUrl(), QStringLiteral("de.quellard.dorvane.library"));
        // An ASSERT cannot stand in a function that returns a value. After a timeout the failure
        // is recorded and the library is returned all the same.
        EXPECT_TRUE(LibraryFixture::waitForState(*made, LibraryState::ready));
        return made;
    }

    void SetUp() override
    {
        library = openLibrary();
        // Ends SetUp() before the next line would go through a null library.
        ASSERT_TRUE(library);
        // A borrowed pointer: the fixture does not own the context.
        moc = library->moc().get();
        open = std::make_unique<OpenLibraryScope>(library);
        DocumentSchema record(moc->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
        record.setTitle(QStringLiteral("Receipt"));
        record.setGross(Decimal::fromString(u"107.00").value());
        ContactSchema contact(moc->insertObject(QString::fromLatin1(ContactSchema::entityName)));
        contact.setTitle(QStringLiteral("Bakery"));
        // The document refers to its contact by uid, so the contact record has to exist first.
        record.setContact(contact.uid());
        record.zqSetAssetData(DetailTestPdfs::receipt(2),
                              QStringLiteral("Receipt"),
                              QStringLiteral("application/pdf"));
        record.setConfirmed(true);
        uid = record.uid();
        SettingsSchema settings = SettingsSchema::zqSingleton(*moc);
        settings.setZqTaxRates(TaxRates{{zqTaxRateKey(7), TaxRate(7)}, {zqTaxRateKey(19), TaxRate(19)}});
        ASSERT_TRUE(moc->save());
    }

    void TearDown() override
    {
        // The view goes first and the library is closed last, so that no detail view is left
        // working on a closed library.
        detail.reset();
        open.reset();
        if (library) // a test that closed and let go of it has none
            library->close();
    }

    ZRPDFDetailViewController *makeDetail()
    {
        // The new controller is made before reset() destroys an earlier one, so on a second call
        // both exist for a moment. A pointer from the first call is invalid afterwards.
        detail.reset(ZqViewControllerBase::create<ZRPDFDetailViewController>(library, &defaults));
        // The appearance calls are made by hand below, in a fixed order, instead of following the
        // widget's visibility.
        detail->setFollowsViewVisibility(false);
        detail->view()->resize(900, 600);
        detail->view()->show();
        detail->viewWillAppear();
        detail->viewDidAppear();
        // The document comes last, when the view already has its size and has appeared.
        detail->setRepresentedObject(uid);
        return detail.get();
    }

    // The detail view with its pages laid out.
    ZRPDFView *shownView()
    {
        ZRPDFView *view = makeDetail()->pdfView();
        // The pages become ready some time after makeDetail() returns. On a timeout the failure is
        // recorded and the view is returned unready.
        EXPECT_TRUE(waitFor([view] { return view->isDocumentReady(); }));
        return view;
    }

    // Looks the record up anew at each call, so it shows what the context holds now. The record
    // must still exist, since the result is dereferenced unchecked.
    DocumentSchema document() const { return *zqGetRecord<DocumentSchema>(moc, uid); }

    void setRevisionSafety(bool on)
    {
        SettingsSchema::zqSingleton(*moc).setSRevisionSafetyMode(on ? 1 : 0);
        ASSERT_TRUE(moc->save());
    }

    static bool waitFor(const std::function<bool()> &condition, int milliseconds = 5000)
    {
        // Runs the event loop while it waits, so timers and queued calls go on; gives false when
        // the time is up.
        return QTest::qWaitFor(condition, milliseconds);
    }

    LibraryFixture folder;
    std::shared_ptr<ZRDorvaneLibrary> library;
    ManagedObjectContext *moc = nullptr;
    std::unique_ptr<OpenLibraryScope> open;
    QString uid;
    // Declared before defaults, whose path it supplies. Members are destroyed in reverse order, so
    // the settings write their file while the folder still exists.
    QTemporaryDir settingsFolder;
    QSettings defaults{settingsFolder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    // Declared after defaults, whose address it holds, and therefore destroyed before it.
    std::unique_ptr<ZRPDFDetailViewController> detail;
    bool queuedImports = false;
    bool applicationImports = false;
    std::shared_ptr<QueuedOperationsImport> imports;
};
