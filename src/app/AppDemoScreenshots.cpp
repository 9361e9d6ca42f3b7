// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppDemoScreenshots.h"

#include "app/AppScreenshotsOpening.h"
#include "app/ZRAppDelegate.h"
#include "app/ZRDorvaneLibraryFactory.h"
#include "app/ZROpenedLibrary.h"
#include "create/FakeLibraryData.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "library/LibraryState.h"
#include "library/ZRDorvaneLibrary.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "window/ui/ZRDorvaneWindow.h"

#include <QAction>
#include <QMenuBar>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace
{

// Generates a demo library, opens it in its window and saves one picture of it. The picture is
// taken after the library is ready, the files are attached, the list is sorted and a row is
// selected, with pauses in between for the window to catch up. This count is both the number of
// documents generated and the number the wait looks for.
constexpr int demoDocuments = 25;

int documentsWithFiles(ZRDorvaneLibrary &library)
{
    // Without a context the answer is 0, which the wait reads as "not finished yet" and goes on
    // polling.
    const std::shared_ptr<ManagedObjectContext> moc = library.moc();
    if (!moc)
        return 0;
    int count = 0;
    for (ManagedObject *object : zqFetch(*moc, u"DocumentSchema"_s, std::nullopt))
        count += DocumentSchema(object).zqAsset() ? 1 : 0;
    return count;
}

} // namespace

bool zrShootDemoLibrary(ZRDorvaneLibraryFactory &factory, const QString &folder, const QString &output)
{
    const QUrl url = QUrl::fromLocalFile(folder + u"/Demo Library.dorvane-kestrum"_s);
    generateFakeData(
        url,
        ZqNewLibraryChoices{u"EUR"_s, {{u"19"_s, TaxRate(19)}, {u"7"_s, TaxRate(7)}}, std::nullopt},
        demoDocuments);
    // Keeps a share in the document until the function returns; the plain pointer below does not
    // keep it alive.
    std::shared_ptr<ZRLibraryDocument> opened;
    ZROpenedLibrary *document = zrOpenLibraryForScreenshots(factory, url, opened);
    if (!document)
        return false;
    ZRDorvaneWindow *window = document->window();
    const std::shared_ptr<ZRDorvaneLibrary> library = document->library();
    if (!window || !library)
        return false;
    window->move(40, 40);
    // The invoices are rendered one by one on the import queue once the start-up sync is done.
    const bool complete = zqWaitForScreenshot(
        [&] {
            // The state is tested first, so nothing is fetched before the library is ready. The
            // count must match exactly: 24 or 26 documents with files would both let the time run
            // out.
            return library->libraryState() == LibraryState::ready
                   && documentsWithFiles(*library) == demoDocuments;
        },
        120000);
    // Newest first, as a bookkeeper works through the year (the sort order is the last one chosen).
    if (QAction *byDate = ZRAppDelegate::findMenuItem(window->menuBar()->actions(), ZqAction::doSortByDate))
        byDate->trigger();
    ZqNotificationCenter::defaultCenter().post(zq_shouldSelectTreeNode, nullptr, {{u"object"_s, u"all"_s}});
    zqSettleForScreenshot(2500);
    if (auto *list = window->findChild<QTableView *>(u"documentList"_s))
        list->selectRow(0);
    zqSettleForScreenshot(2500);
    const bool saved = zqSaveScreenshot(*window, output + u"/demo-library-window.png"_s);
    window->close();
    document->close([](bool) {});
    // A wait that ran out does not prevent the picture, but it still turns the answer to false.
    return complete && saved;
}
