// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPageOperations.h"

#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "detail/ui/ZRPDFController.h"
#include "detail/ui/ZRPDFDetailViewController.h"
#include "detail/ui/ZRPDFView.h"
#include "detail/ui/ZRPDFWriteBack.h"
#include "detail/ui/ZqContextMenuItem.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "model/DocumentSchema.h"
#include "platform/pdf/PdfError.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace
{

// Carries out the page operations on the shown PDF and gets the result stored. An operation first
// obtains a Target, which exists only for an unlocked document with a PDF controller, then edits
// the controller's PDF in memory, and finally writeBack() shows and queues the new bytes.
// Appending does the same later, from its file dialog's handler. Removing the whole PDF takes
// another path: it clears the document's asset references and saves the record, without writing a
// file.
const QString rotateLeft = ZqAction::doPDFPageRotateLeft;
const QString rotateRight = ZqAction::doPDFPageRotateRight;
const QString removePage = ZqAction::doPDFPageRemove;
const QString moveUp = ZqAction::doPDFPageMoveUp;
const QString moveDown = ZqAction::doPDFPageMoveDown;
const QString append = ZqAction::doPDFAppend;
const QString removeDocument = ZqAction::doPDFRemove;

// The name of the stored file says what changed.
const QHash<QString, QString> &writeBackReasons()
{
    // The keys double as the list of operations that write a new file, since zrIsPageOperation()
    // looks actions up here. Removing the document is absent because it stores no file, and is
    // tested for separately.
    static const QHash<QString, QString> reasons{
        {rotateLeft, u"rotated-left"_s},
        {rotateRight, u"rotated-right"_s},
        {removePage, u"removed-page"_s},
        {moveUp, u"moved-page-up"_s},
        {moveDown, u"moved-page-down"_s},
        {append, u"added-page"_s},
    };
    return reasons;
}

// The shown document when it may change, with the PDF controller that shows it.
struct Target {
    // The two pointers below are plain and keep nothing alive. A Target is good for work done
    // straight away; code that runs after a dialog or a queued store must fetch a new one or hold
    // a QPointer.
    DocumentSchema document;
    ZRPDFDetailViewController *detail;
    ZRPDFController *pdf;
};

// Gathers everything an operation needs or returns nothing, so callers make one test instead of
// three. The PDF itself may still be null: callers check pdfDocument() on their own.
std::optional<Target> unlockedTarget(ZRPDFView &view)
{
    ZRPDFDetailViewController *detail = view.viewController();
    ZRPDFController *pdf = detail ? detail->pdfController() : nullptr;
    std::optional<DocumentSchema> document = detail ? detail->document() : std::nullopt;
    if (!pdf || !document || document->zqIsLocked())
        return std::nullopt;
    return Target{*document, detail, pdf};
}

void tellStoreFailed()
{
    zrTellWriteBackFailed(u"pdfPages.storeFailedTitle"_s, u"pdfPages.storeFailedMessage"_s);
}

// Shows the changed PDF and stores it as the document's new file; a failure shows the stored file again.
void writeBack(const Target &target, const QString &reason)
{
    SmartPDFDocument *pdf = target.pdf->pdfDocument();
    if (!pdf)
        return;
    // Serialised once, so that the view and the store get the same bytes.
    QByteArray bytes;
    try {
        bytes = pdf->dataRepresentation();
    } catch (const PdfError &error) {
        zqLogUserWarn(u"Failed to update PDF in database: "_s + zqDescribe(error));
        // The edit has already been made in memory; loading the stored file again discards it, so
        // the view does not show a change that was not saved.
        target.pdf->reloadStoredDocument();
        tellStoreFailed();
        return;
    }
    // Shown before the store is queued, so that a failure's reload comes after this call and has
    // the last word on what is visible.
    target.pdf->showChangedDocument(bytes);
    // The result can arrive after the controller is gone. The callback therefore captures this
    // guarded pointer and not the Target.
    const QPointer<ZRPDFController> controller(target.pdf);
    const bool queued = zrQueueAssetWriteBack(target.detail->libraryRecords(),
                                              target.document.uid(),
                                              bytes,
                                              reason,
                                              target.pdf,
                                              [controller](ZRWriteBackResult result) {
                                                  if (result != ZRWriteBackResult::failed || !controller)
                                                      return;
                                                  controller->reloadStoredDocument();
                                                  tellStoreFailed();
                                              });
    // A request that was not queued is handled like a failed store: the stored file comes back
    // into view and the user is told.
    if (!queued) {
        zqLogUserWarn(u"Failed to update PDF in database: the library takes no changes now"_s);
        target.pdf->reloadStoredDocument();
        tellStoreFailed();
    }
}

// The index to counts in the document after the removal. Moving B in A B C from 1 to 2 leaves A C,
// and inserting at 2 gives A C B; moving C from 2 to 1 leaves A B and gives A C B too.
void movePage(SmartPDFDocument &pdf, int from, int to)
{
    // This shared pointer keeps the page alive between its removal and its insertion.
    const std::shared_ptr<PdfPage> page = pdf.page(from);
    if (!page)
        return;
    pdf.removePage(from);
    pdf.insertPage(page, to);
}

// Appends the pages of a PDF file, or one page showing a picture; an unreadable file appends nothing.
void appendFile(SmartPDFDocument &pdf, const QString &path)
{
    // The suffix decides, whatever its case: "Scan.PDF" is opened as a PDF, and every other name
    // goes to the picture reader.
    if (QFileInfo(path).suffix().toLower() == u"pdf"_s) {
        const std::unique_ptr<SmartPDFDocument> source = SmartPDFDocument::fromFile(path);
        if (!source) {
            zqLogWarning(u"#pdf The file to append is no readable PDF"_s);
            return;
        }
        const PdfSharedGraftScope graft(pdf);
        // The target's page count is read anew for each insertion, which keeps the source's order:
        // two pages added to a PDF of three land at 3 and 4. A page that cannot be had is skipped.
        for (int index = 0; index < source->pageCount(); ++index) {
            if (const std::shared_ptr<PdfPage> page = source->page(index))
                pdf.insertPage(page, pdf.pageCount());
        }
        return;
    }
    QImageReader reader(path);
    // Applies the orientation stored in the picture's metadata, so that a photo taken sideways
    // stands upright. It must be set before read().
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        zqLogWarning(u"#pdf The file to append is no readable picture: "_s + reader.errorString());
        return;
    }
    if (const std::shared_ptr<SmartPDFPage> page = SmartPDFPage::fromImage(image))
        pdf.insertPage(page, pdf.pageCount());
}

void chooseFileToAppend(ZRPDFView &view)
{
    auto *dialog = new QFileDialog(view.window(), zqLocalized(u"Append PDF document..."_s));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setMimeTypeFilters({u"application/pdf"_s, u"image/png"_s, u"image/jpeg"_s, u"image/tiff"_s});
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setObjectName(u"appendPanel"_s);
    const QPointer<ZRPDFView> guard(&view);
    QObject::connect(dialog, &QFileDialog::fileSelected, &view, [guard](const QString &path) {
        // The document may have been locked or left while the panel was open.
        const std::optional<Target> target = guard ? unlockedTarget(*guard) : std::nullopt;
        SmartPDFDocument *pdf = target ? target->pdf->pdfDocument() : nullptr;
        if (!pdf || path.isEmpty())
            return;
        appendFile(*pdf, path);
        writeBack(*target, writeBackReasons().value(append));
    });
    // Returns at once; the append happens in the handler above when a file is chosen, and
    // cancelling changes nothing.
    dialog->open();
}

void removeDocumentFile(const Target &target)
{
    ZqAlert alert;
    alert.style = ZqAlert::Style::confirm;
    alert.message = zqLocalized(u"pdfPages.removeTitle"_s);
    alert.information = zqLocalized(u"pdfPages.removeMessage"_s);
    // The order matters: the test below takes the first button as consent, and any other answer
    // leaves the document as it is.
    alert.buttons = {zqLocalized(u"pdfPages.removeButton"_s), zqLocalized(u"Cancel"_s)};
    const QPointer<ZRPDFDetailViewController> guard(target.detail);
    if (zqRunAlert(alert) != zqAlertFirstButtonResponse || !guard)
        return;
    // The alert ran an event loop: the document is read again.
    std::optional<DocumentSchema> document = guard->document();
    if (!document || document->zqIsLocked())
        return;
    // The stored files stay: another machine or an earlier state may still name them.
    document->setZqAsset(std::nullopt);
    document->setZqAssetOriginal(std::nullopt);
    // Both references are cleared before this one save, so they go together.
    guard->saveDocument(*document);
}

} // namespace

bool zrIsPageOperation(const QString &action)
{
    return writeBackReasons().contains(action) || action == removeDocument;
}

bool zrValidatePageOperation(ZRPDFView &view, const QString &action)
{
    if (!unlockedTarget(view) || !view.hasDocument())
        return false;
    // Only the count is tested here, not the position: with two pages, moving up passes even on
    // the first one. The page menu and zrPerformPageOperation() check the ends themselves.
    if (action == removePage || action == moveUp || action == moveDown)
        return view.pageCount() >= 2;
    return true;
}

int zrTargetPageIndex(ZRPDFView &view, QObject *sender)
{
    // ZqContextMenuItem declares no Q_OBJECT, so qobject_cast cannot tell it from a plain QAction.
    // A null sender fails the cast and takes the other way.
    if (dynamic_cast<ZqContextMenuItem *>(sender))
        return view.currentPageIndex();
    // A view that is not ready yet falls back to the first page. The new index stays set in the
    // view after the operation.
    view.setCurrentPageIndex(view.isDocumentReady() ? view.currentPage() : 0);
    return view.currentPageIndex();
}

// Removing the PDF and appending are dealt with first, because they need no page and finding one
// may change the view's current index. The page operations then edit the PDF and share the single
// writeBack() at the end; a position out of range returns before it, so nothing is stored for it.
void zrPerformPageOperation(ZRPDFView &view, const QString &action, QObject *sender)
{
    const std::optional<Target> target = unlockedTarget(view);
    if (!target)
        return;
    if (action == removeDocument) {
        removeDocumentFile(*target);
        return;
    }
    if (action == append) {
        chooseFileToAppend(view);
        return;
    }
    SmartPDFDocument *pdf = target->pdf->pdfDocument();
    if (!pdf)
        return;
    const int index = zrTargetPageIndex(view, sender);
    const int count = pdf->pageCount();
    if (action == rotateLeft || action == rotateRight) {
        // The turn is relative to the page's present rotation: from 90, left gives 0 and right
        // gives 180.
        if (const std::shared_ptr<PdfPage> page = pdf->page(index))
            page->setRotation(page->rotation() + (action == rotateLeft ? -90 : 90));
    } else if (action == removePage) {
        // The last page stays: a document's PDF is never left without pages.
        if (count < 2 || index < 0 || index >= count)
            return;
        pdf->removePage(index);
    } else if (action == moveUp) {
        // Index 0 has no page above it.
        if (index < 1 || index >= count)
            return;
        movePage(*pdf, index, index - 1);
    } else if (action == moveDown) {
        // With three pages, index 2 is the last and stops here.
        if (index < 0 || index >= count - 1)
            return;
        movePage(*pdf, index, index + 1);
    }
    writeBack(*target, writeBackReasons().value(action));
}
