// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqOperation.h"
#include "foundation/ZqOperationQueue.h"
#include "import/ZRImport.h"
#include "import/ZRImportCandidates.h"
#include "import/ZRImportFailures.h"
#include "import/ZRImportFolders.h"
#include "import/ZRImportNotification.h"
#include "import/ZRImportPrivate.h"
#include "import/ZRImportSession.h"
#include "import/ZRSources.h"
#include "library/LibraryPackage.h"
#include "library/ZRLibraryCommands.h"
#include "library/ZRLibraryRecords.h"

#include <QDebug>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace
{

// Carries a batch of URLs from its arrival to its end. addImport() first looks for a library to
// open instead, then gathers the candidates, makes their operations, registers the batch's end and
// only then queues them. The end goes through postImportCompletion() to the main queue, where
// handleImportCompletion() notifies, shows the failures and saves. The session is shared by the
// operations and the completion and decides along the way how much the user is asked and told.
QString describe(const QList<QUrl> &urls)
{
    QString text;
    // The temporary QDebug is destroyed at the end of this statement, which makes sure its output
    // has reached the string before it is returned.
    QDebug(&text).noquote() << urls;
    return text;
}

// The end of a batch on the main thread; nothing once the module or its library is gone.
void postImportCompletion(const std::weak_ptr<ZRImportPrivate> &weak,
                          const std::shared_ptr<ZRImportSession> &session)
{
    ZqOperationQueue::mainQueue().addOperation([weak, session] {
        // The library is checked before the pointer back to the module is used: the module's
        // destructor detaches the library first, so a private object that outlived its module is
        // recognised here.
        const std::shared_ptr<ZRImportPrivate> module = weak.lock();
        if (module && module->library())
            module->q->handleImportCompletion(session);
    });
}

} // namespace

const QString ZRImport::observedFolderReminderOffKey = u"ObservedFolderReminderOff"_s;

void ZRImport::addImport(const QList<QUrl> &urls, const std::shared_ptr<ZRImportSession> &givenSession)
{
    const std::shared_ptr<ZRLibraryRecords> library = d->library();
    if (!library || urls.isEmpty()) {
        zqLogWarning(u"Invalid import files "_s + describe(urls));
        return;
    }
    // A library among the items is opened instead, and nothing of the batch is imported into this one.
    for (const QUrl &url : urls) {
        // The first library that is opened ends the call, so a second one in the list is not
        // looked at. The loop runs before anything is queued; a PDF listed ahead of the library is
        // therefore not imported either.
        if (openIfLibraryPackage(url))
            return;
    }
    std::shared_ptr<ZRImportSession> session = givenSession;
    if (!session) {
        session = std::make_shared<ZRImportSession>();
        session->isManualMode = true;
    }
    // Without a sourceID the batch does not come from an observed folder. Only then does the
    // selection move to the recent documents; files arriving in the background leave the user's
    // place alone.
    if (!session->sourceID) {
        ZqNotificationCenter::defaultCenter().post(zq_shouldSelectTreeNode,
                                                   nullptr,
                                                   {{u"object"_s, u"filter/recent"_s}});
    }
    // Stays empty for an observed folder's batch, so such a batch does not bring up the question
    // about observing a folder.
    std::function<void(const QUrl &)> offer;
    if (!session->sourceID)
        offer = [this](const QUrl &folder) { offerTrackedFolder(folder); };
    const QList<QUrl> candidates = orderCandidatesPDFFirst(collectImportCandidates(urls, offer));
    if (candidates.isEmpty()) {
        zqLogDebug(u"No valid candidates found for import"_s);
        // Nothing was registered yet, so an empty batch ends without notification, alert or save.
        return;
    }
    zqLogDebug(u"Candidates for import: "_s + describe(candidates));

    std::vector<std::shared_ptr<ZqOperation>> batch;
    for (const QUrl &candidate : candidates) {
        // A candidate for which no operation is made is left out, and the batch's end does not
        // wait for it.
        if (std::shared_ptr<ZqOperation> operation = d->operationForItem(candidate, session, std::nullopt))
            batch.push_back(std::move(operation));
    }
    // The module is held weakly: a library that closed meanwhile gets no notification and no save.
    const std::weak_ptr<ZRImportPrivate> weak = d;
    zqWhenImportsFinished(batch, [weak, session] { postImportCompletion(weak, session); });
    // Queued only after the end was registered: on a running queue the first operations may finish
    // while later ones are still being added.
    for (const std::shared_ptr<ZqOperation> &operation : batch)
        d->queue.addOperation(operation);
}

void ZRImport::offerTrackedFolder(const QUrl &folder)
{
    QSettings defaults;
    if (defaults.value(observedFolderReminderOffKey, false).toBool())
        return;
    const std::shared_ptr<ZRLibraryRecords> library = d->library();
    if (!library || !isTrackableFolder(folder))
        return;
    ZqAlert alert;
    alert.style = ZqAlert::Style::confirm;
    alert.message = zqLocalized(u"import.trackedFolder.title"_s);
    alert.information = zqLocalizedFormat(u"import.trackedFolder.message"_s, {folder.toLocalFile()});
    alert.buttons = {zqLocalized(u"import.trackedFolder.add"_s),
                     zqLocalized(u"import.trackedFolder.skip"_s),
                     zqLocalized(u"import.trackedFolder.never"_s)};
    const int answer = zqRunAlert(alert);
    // The answers count up from zqAlertFirstButtonResponse in the order of the buttons: add is +0,
    // skip +1, never +2.
    if (answer == zqAlertFirstButtonResponse + 2) {
        // Kept in the application's settings, not in the library, so the choice holds for other
        // libraries as well.
        defaults.setValue(observedFolderReminderOffKey, true);
        defaults.sync();
        return;
    }
    // Skip, or any answer other than the first button, leaves the folder unobserved but lets the
    // question come again next time.
    if (answer != zqAlertFirstButtonResponse)
        return;
    if (ZRSources *sources = ZRSources::of(*library))
        sources->addTrackedFolder(folder, u"import"_s);
}

void ZRImport::handleImportCompletion(const std::shared_ptr<ZRImportSession> &session)
{
    zqLogInfo(u"All import operations have finished."_s);
    const std::shared_ptr<ZRLibraryRecords> library = d->library();
    if (!library)
        return;
    // An observed folder's batch with 3 imports is announced, one with 0 is not; a batch started
    // by hand is announced only if its session asks for it.
    if (session->importCount > 0 && (session->sourceID || session->userNotify)) {
        if (const std::shared_ptr<ManagedObjectContext> moc = library->moc())
            zqSendImportNotification(*session, *moc);
    }
    zqShowImportFailures(*session);
    // Reached even when nothing was imported or some files failed, so what did succeed is still
    // saved.
    saveLibrary();
}

std::shared_ptr<ZqOperation> ZRImport::makeCompletionOperation(
    const std::shared_ptr<ZRImportSession> &session) const
{
    // The block waits for no other operation; it posts the end of the batch as soon as it runs.
    // Whoever queues it has to see to it that the batch's operations come before it.
    return std::make_shared<ZqBlockOperation>(
        [weak = std::weak_ptr<ZRImportPrivate>(d), session] { postImportCompletion(weak, session); });
}

void ZRImport::saveLibrary()
{
    // Asks for the library again, since it may have been detached since the caller looked; without
    // a library or its context nothing is saved.
    if (const std::shared_ptr<ZRLibraryRecords> library = d->library(); library && library->moc())
        library->commands().saveDocument(nullptr);
}
