// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/ZRDocumentPrinting.h"

#include "library/LibraryFixture.h"
#include "model/DocumentSchema.h"
#include "model/LocalSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "print/ui/ZRReportDialog.h"

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The report sheet of an open library reaches its library for as long as it is up: each change of its
// options is stored in the library's settings, and the name it proposes is the library's. When the
// library closes, the sheet goes with it.
TEST(ZRDocumentPrintingTest, TheReportSheetKeepsItsLibraryUntilTheLibraryCloses)
{
    LibraryFixture folder;
    const std::shared_ptr<ZRDorvaneLibrary> library = folder.openReady();
    ASSERT_TRUE(library);
    ManagedObjectContext &moc = *library->moc();
    DocumentSchema document(moc.insertObject(QString::fromLatin1(DocumentSchema::entityName)));
    document.setGross(Decimal::fromString(u"11.90"_s));
    ASSERT_TRUE(moc.save());
    QWidget window;
    zrShowReport(&window, library, {document});
    QPointer<ZRReportDialog> dialog = window.findChild<ZRReportDialog *>();
    ASSERT_TRUE(dialog);

    const bool landscape = LocalSchema::zqSingleton(moc).lReportLandscape();
    ZRReportOptions changed = dialog->options();
    changed.showLandscape = !landscape;
    dialog->setOptions(changed);
    EXPECT_EQ(LocalSchema::zqSingleton(moc).lReportLandscape(), !landscape);
    EXPECT_TRUE(dialog->suggestedFileName().startsWith(library->displayName()))
        << dialog->suggestedFileName().toStdString();
    EXPECT_FALSE(library->displayName().isEmpty());

    library->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
}
