// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppPrintServices.h"

#include "list/ui/ZRDocumentListViewController.h"
#include "print/ui/ZRDocumentPrinting.h"

#include <QWidget>

using namespace Qt::StringLiterals;

void zrInstallPrintServices()
{
    struct PrintKind {
        const char16_t *action;
        bool formatted;
        bool duplex;
    };

    static constexpr PrintKind printKinds[] = {
        {u"doPrint:", false, false},
        {u"doPrintDocuments:", false, false},
        {u"doPrintDuplex:", false, true},
        {u"doPrintDocumentsDuplex:", false, true},
        {u"doPrintFormatted:", true, false},
        {u"doPrintFormattedDuplex:", true, true},
    };
    // The report goes to the library window's command, which offers the whole library when the list has
    // nothing to report.
    QStringList actions{u"doShare:"_s};
    for (const PrintKind &kind : printKinds)
        actions.append(QString::fromUtf16(kind.action));
    ZRDocumentListViewController::setDocumentsCommand(
        actions,
        [](const QString &action,
           const QList<DocumentSchema> &documents,
           const std::shared_ptr<ZRDorvaneLibrary> &library,
           QWidget *anchor) {
            QWidget *window = anchor ? anchor->window() : nullptr;
            if (action == u"doShare:"_s) {
                zrShowShareMenu(anchor, library, documents);
                return;
            }
            for (const PrintKind &kind : printKinds) {
                if (action == QString::fromUtf16(kind.action))
                    zrPrintDocuments(window, library, documents, kind.formatted, kind.duplex);
            }
        });
}
