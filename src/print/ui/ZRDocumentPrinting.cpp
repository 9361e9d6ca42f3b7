// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/ZRDocumentPrinting.h"

#include "export/ZRDorvaneExportLibrary.h"
#include "export/ZRExport.h"
#include "export/ui/ZRShowExportDialog.h"
#include "foundation/ZqLocalizedString.h"
#include "library/LibraryState.h"
#include "library/ZRLibraryRecords.h"
#include "library/ZRLibraryWorkers.h"
#include "model/DocumentSchema.h"
#include "print/ZRDocumentPrintSource.h"
#include "print/ZRPrintTempFolder.h"
#include "print/ZRShareFiles.h"
#include "print/ui/ZRPrintFailureAlert.h"
#include "print/ui/ZRPrintJob.h"
#include "print/ui/ZRReportDialog.h"
#include "print/ui/ZRShareMenu.h"

#include <QAbstractButton>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

using namespace Qt::StringLiterals;

// Three ways out for a selection of documents: the print panel, the report sheet and the Share
// menu, whose own entries lead to the other two and to the export. Printing prepares one source in
// a temporary folder and hands both to a job that lives on after the call. The report and the menu
// stay open after their functions return, so they hold the library weakly and cope with its
// closing. An exception while a print is prepared or started ends in the failure alert and a null
// result.
ZRPrintJob *zrPrintDocuments(QWidget *window,
                             const std::shared_ptr<ZRLibraryRecords> &library,
                             const QList<DocumentSchema> &documents,
                             bool formatted,
                             bool duplex)
{
    if (!window || documents.isEmpty())
        return nullptr;
    try {
        auto folder = std::make_shared<ZRPrintTempFolder>();
        std::unique_ptr<ZRExport> exporter;
        // Without a library the exporter stays null, and prepare is called with that null pointer.
        if (library)
            exporter = std::make_unique<ZRExport>(std::make_shared<ZRDorvaneExportLibrary>(library));
        const std::optional<ZRDocumentPrintSource> source =
            ZRDocumentPrintSource::prepare(documents, formatted, duplex, exporter.get(), *folder);
        if (!source)
            return nullptr;
        // The job shares the folder, so the files outlast this function until the panel closes; on
        // the returns before this line the folder's last owner goes here. The job belongs to the
        // window and deletes itself, so callers must not delete the pointer they get.
        auto *job = new ZRPrintJob(*source, folder, window);
        job->start();
        return job;
    } catch (const std::exception &error) {
        zrShowPrintFailure(error);
    }
    return nullptr;
}

void zrShowReport(QWidget *window,
                  const std::shared_ptr<ZRLibraryRecords> &library,
                  const QList<DocumentSchema> &documents)
{
    // Only direct children count, so a report sheet on another window does not block this one.
    if (!window || !library || window->findChild<ZRReportDialog *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // The sheet holds its library weakly: the adapter, itself weak on the library, lives as long as this
    // connection, that is the sheet's time or the library's, whichever ends first. A library no longer
    // ready takes the sheet with it, as its documents go.
    const auto adapter = std::make_shared<ZRDorvaneExportLibrary>(library);
    auto *dialog = new ZRReportDialog(adapter, documents, window);
    // Deletion on closing also clears the way for the next report, since the check above looks for
    // a living dialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(library.get(),
                     &ZRLibraryRecords::libraryStateChanged,
                     dialog,
                     [dialog, adapter](int state) {
                         // Any state but ready closes the sheet, not just a closed library.
                         if (LibraryState(state) != LibraryState::ready)
                             dialog->close();
                     });
    dialog->open();
}

void zrShowShareMenu(QWidget *anchor,
                     const std::shared_ptr<ZRLibraryRecords> &library,
                     const QList<DocumentSchema> &documents)
{
    if (!anchor)
        return;
    QWidget *window = anchor->window();
    const std::shared_ptr<ZRLibraryWorkers> workers = library ? library->workers() : nullptr;
    // The files are written before the menu appears, as its entries need their URLs. No library or
    // no workers gives an empty list and so the same message as documents without files.
    const QList<QUrl> files = workers ? zrShareFiles(documents, *workers) : QList<QUrl>();
    if (files.isEmpty()) {
        QMessageBox::information(window,
                                 zqLocalized(u"share.noDocumentsTitle"_s),
                                 zqLocalized(u"share.noDocumentsText"_s));
        return;
    }
    const QPointer<QWidget> guard(window);
    const std::weak_ptr<ZRLibraryRecords> weak = library;
    // Wraps an action for a menu entry chosen later. The library is locked at that moment and held
    // while the action runs; if it or the window is gone by then, the entry does nothing. The
    // documents are captured by value, as the caller's list may be gone too.
    const auto later = [guard, weak, documents](
                           std::function<void(QWidget *, const std::shared_ptr<ZRLibraryRecords> &)> run) {
        return [guard, weak, documents, run] {
            if (const std::shared_ptr<ZRLibraryRecords> open = weak.lock(); open && guard)
                run(guard, open);
        };
    };
    const QIcon printer = QIcon::fromTheme(u"document-print"_s);
    // The two print entries differ only in the formatted flag; neither asks for blank pages
    // between documents.
    const QList<ZRShareEntry> own{
        {u"share.export"_s,
         QIcon::fromTheme(u"document-export"_s),
         later([documents](QWidget *w, const auto &open) { zrShowExportDialog(w, open, documents, {}); })},
        {u"share.report"_s,
         QIcon::fromTheme(u"x-office-document"_s),
         later([documents](QWidget *w, const auto &open) { zrShowReport(w, open, documents); })},
        {u"share.printDocuments"_s, printer, later([documents](QWidget *w, const auto &open) {
             zrPrintDocuments(w, open, documents, false, false);
         })},
        {u"share.printFormatted"_s, printer, later([documents](QWidget *w, const auto &open) {
             zrPrintDocuments(w, open, documents, true, false);
         })},
    };
    // popup returns at once, so the menu lives on the heap and is deleted when it closes, or with
    // its anchor.
    auto *menu = new QMenu(anchor);
    menu->setObjectName(u"shareMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    ZRShareMenu::fill(menu, own, files, ZRShareMenu::pdfApplications());
    // Below a button that asked; at the pointer for a menu item or a key.
    if (qobject_cast<QAbstractButton *>(anchor))
        menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
    else
        menu->popup(QCursor::pos());
}
