// SPDX-License-Identifier: AGPL-3.0-or-later
// The application delegate's handling of what is handed to it: files, packages and URLs of its schemes.
#include "app/ZRAppDelegate.h"
#include "app/ZRAppDelegatePrivate.h"
#include "app/ZRLibraryController.h"
#include "app/ZRLibraryDocument.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLogger.h"
#include "import/ZRImport.h"
#include "import/ZRImportPackage.h"
#include "import/ZRImportSession.h"
#include "import/ZRImportUrlContent.h"
#include "import/ZROpenedItems.h"
#include "library/ZRCurrentLibrary.h"
#include "library/ZRDorvaneLibrary.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace
{

const QString pdfTypeIdentifier = u"com.adobe.pdf"_s;

// An import URL carries a whole PDF in its query: log lines name where it points, never what it carries.
QString printed(const QList<QUrl> &urls)
{
    QStringList texts;
    for (const QUrl &url : urls)
        texts.append(url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo));
    return u"("_s + texts.join(u", "_s) + u")"_s;
}

bool isExistingFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    return info.exists() && !info.isDir();
}

std::shared_ptr<ZRImportSession> newManualSession()
{
    auto session = std::make_shared<ZRImportSession>();
    session->isManualMode = true;
    return session;
}

} // namespace

void ZRAppDelegate::applicationOpenURLs(const QList<QUrl> &urls)
{
    zqLogInfo(u"#open application openURLs "_s + printed(urls));
    for (const QUrl &url : urls) {
        if (appURLSchemes().contains(url.scheme())) {
            handleSchemeURL(url);
            return;
        }
    }
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (!paths.isEmpty())
        applicationOpenFiles(paths);
}

void ZRAppDelegate::applicationOpenFiles(const QStringList &paths)
{
    zqLogInfo(u"#open FILENAMES ("_s + paths.join(u", "_s) + u")"_s);
    const std::shared_ptr<ZRImportSession> session = newManualSession();
    const ZROpenedItems sorted = classifyOpenedItems(QVariantList(paths.begin(), paths.end()));
    QPointer<ZRAppDelegate> guard(this);

    if (!sorted.libraries.isEmpty()) {
        // One library is open at a time, so of several only the last opens. The documents are handed
        // again once it has, as a request of their own with a session of their own.
        const QList<QUrl> documents = sorted.documents;
        libraryController()->openDocument(
            sorted.libraries.constLast(),
            sorted.display,
            [guard, documents](std::shared_ptr<ZRLibraryDocument> library, bool, std::exception_ptr error) {
                if (!guard)
                    return;
                if (!library && error)
                    guard->libraryController()->presentError(error);
                if (documents.isEmpty()) {
                    if (!library && guard->libraryController()->documents().isEmpty())
                        showWindow(guard->d->noLibraryWindow);
                    return;
                }
                QStringList documentPaths;
                for (const QUrl &document : documents)
                    documentPaths.append(document.toLocalFile());
                QMetaObject::invokeMethod(
                    guard.data(),
                    [guard, documentPaths] {
                        if (guard)
                            guard->applicationOpenFiles(documentPaths);
                    },
                    Qt::QueuedConnection);
            });
        return;
    }
    if (sorted.documents.isEmpty())
        return;
    openDefaultDocumentAndDisplay(sorted.display, [guard, documents = sorted.documents, session] {
        if (guard)
            guard->openFilesDispatch(documents, session);
    });
}

bool ZRAppDelegate::applicationOpenFile(const QString &path)
{
    zqLogInfo(u"#open openFile "_s + path);
    applicationOpenFiles({path});
    return true;
}

void ZRAppDelegate::openFilesDispatch(const QList<QUrl> &urls,
                                      const std::shared_ptr<ZRImportSession> &session)
{
    ZRImport *module = importModule();
    if (!module && libraryIsOnItsWay()) {
        // The library that is opening takes them once it is ready; nothing handed over is dropped.
        zqLogInfo(u"#open Keeping %1 item(s) until the library is ready"_s.arg(urls.size()));
        d->pendingImports.add(urls, session);
        return;
    }
    QList<QUrl> collected;
    for (const QUrl &url : urls) {
        // Exports of the GrandTotal invoicing application are a type this desktop does not know, so no
        // item is one; they are imported as plain files.
        if (isImportPackage(url)) {
            handlePackageImport(url, session);
            continue;
        }
        if (isImportJson(url) && isExistingFile(url))
            continue;
        collected.append(url);
        // Only the marked file goes to the trash once imported, not every source of the request.
        if (isMarkedForMove(url))
            session->markForMove(url);
    }
    if (!collected.isEmpty() && module)
        module->addImport(collected, session);
}

void ZRAppDelegate::handlePackageImport(const QUrl &url, const std::shared_ptr<ZRImportSession> &session)
{
    ZRImport *module = importModule();
    // The reader logs the warnings of a package it cannot read.
    const ZRImportPackage::Contents contents = ZRImportPackage::read(url);
    if (contents.note)
        session->notes = contents.note;
    if (contents.status != ZRImportPackage::Status::read || !module)
        return;
    for (const ZRImportPackage::Entry &entry : contents.entries)
        module->addImport(entry.url, session, entry.sourceURLString, entry.suggestedTitle);
}

void ZRAppDelegate::handleSchemeURL(const QUrl &url)
{
    if (url.host() == u"import"_s)
        importUrlContent(url);
    else
        handleSupportURL(url);
}

void ZRAppDelegate::importUrlContent(const QUrl &url)
{
    const ZRImportUrlContent content = ZRImportUrlContent::decode(url);
    switch (content.status) {
    case ZRImportUrlContent::Status::decoded:
        break;
    case ZRImportUrlContent::Status::noContent:
    case ZRImportUrlContent::Status::notBase64:
        return;
    case ZRImportUrlContent::Status::notPdf:
        zqLogWarning(u"#open Refused an import URL whose content is no PDF"_s);
        return;
    case ZRImportUrlContent::Status::tooLarge:
        zqLogWarning(u"#open Refused an import URL whose content is too large"_s);
        return;
    }
    ZRImport *module = importModule();
    if (!module) {
        // No library is opened for an import URL; one that is on its way takes it once it is ready.
        if (libraryIsOnItsWay())
            d->pendingImportUrls.append(url);
        return;
    }
    // Any web page can hand out such an address: nothing enters the library unless the user agrees.
    if (!zqShowConfirmAlert(content.question(), content.questionInformation(url))) {
        zqLogInfo(u"#open The user declined the import URL's PDF"_s);
        return;
    }
    module->addImportWithData(content.data, pdfTypeIdentifier, newManualSession());
}

void ZRAppDelegate::handleSupportURL(const QUrl &url)
{
    if (url.host() != u"support"_s)
        return;
    if (d->services.showSupportForm)
        d->services.showSupportForm(url);
    else
        zqLogInfo(u"#open No support form to show"_s);
}

ZRImport *ZRAppDelegate::importModule() const
{
    if (d->services.importModule)
        return d->services.importModule();
    const std::shared_ptr<ZRDorvaneLibrary> library = currentLibrary();
    return library ? dynamic_cast<ZRImport *>(library->importModule()) : nullptr;
}

bool ZRAppDelegate::libraryIsOnItsWay()
{
    ZRLibraryController *controller = libraryController();
    if (controller->currentlyOpening() > 0)
        return true;
    const std::shared_ptr<ZRLibraryDocument> library = controller->currentDocument();
    return library && library->state() == ZRLibraryDocument::State::initializing;
}

void ZRAppDelegate::watchLibraryReadiness()
{
    const std::shared_ptr<ZRLibraryDocument> library = libraryController()->currentDocument();
    if (!library)
        return;
    if (library->state() == ZRLibraryDocument::State::ready) {
        handOverPendingImports();
        return;
    }
    if (d->watchedLibrary == library.get())
        return;
    d->watchedLibrary = library.get();
    connect(library.get(), &ZRLibraryDocument::stateChanged, this, [this](ZRLibraryDocument::State state) {
        if (state == ZRLibraryDocument::State::ready)
            handOverPendingImports();
    });
}

void ZRAppDelegate::handOverPendingImports()
{
    if (d->terminated || (d->pendingImports.isEmpty() && d->pendingImportUrls.isEmpty()))
        return;
    zqLogInfo(u"#open The library is ready; handing over the items kept for it"_s);
    d->pendingImports.handOver(
        [this](const QList<QUrl> &urls, const std::shared_ptr<ZRImportSession> &session) {
            openFilesDispatch(urls, session);
        });
    const QList<QUrl> urls = std::exchange(d->pendingImportUrls, {});
    for (const QUrl &url : urls)
        importUrlContent(url);
}
