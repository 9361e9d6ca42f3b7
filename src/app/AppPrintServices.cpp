// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppPrintServices.h"

#include "foundation/ZqActionNames.h"
#include "list/ui/ZRDocumentListViewController.h"
#include "print/ui/ZRDocumentPrinting.h"

#include <QWidget>

using namespace Qt::StringLiterals;

// Registers one handler for sharing and for the print commands. The table serves twice: its
// actions are added to the registered list, and the handler looks up the chosen action in it to
// get the two flags, so a new print command needs just a new row.
void zrInstallPrintServices()
{
    struct PrintKind {
        QLatin1StringView action;
        bool formatted;
        bool duplex;
    };

    // Being static, the table outlives this function, and the handler can read it later without
    // capturing it.
    static constexpr PrintKind printKinds[] = {
        {ZqAction::doPrint, false, false},
        {ZqAction::doPrintDocuments, false, false},
        {"doPrintDuplex:"_L1, false, true},
        {"doPrintDocumentsDuplex:"_L1, false, true},
        {ZqAction::doPrintFormatted, true, false},
        {"doPrintFormattedDuplex:"_L1, true, true},
    };
    // The report goes to the library window's command, which offers the whole library when the list has
    // nothing to report.
    QStringList actions{ZqAction::doShare};
    for (const PrintKind &kind : printKinds)
        actions.append(kind.action);
    ZRDocumentListViewController::setDocumentsCommand(
        actions,
        [](const QString &action,
           const QList<DocumentSchema> &documents,
           const std::shared_ptr<ZRLibraryRecords> &library,
           QWidget *anchor) {
            // Without an anchor the print call gets a null window; the share menu gets the anchor
            // itself.
            QWidget *window = anchor ? anchor->window() : nullptr;
            if (action == ZqAction::doShare) {
                zrShowShareMenu(anchor, library, documents);
                return;
            }
            // The loop doesn't stop at a match, so each action may stand in one row only, or the
            // documents would print twice. "doPrintFormattedDuplex:" matches the last row and
            // prints with both flags set.
            for (const PrintKind &kind : printKinds) {
                if (action == kind.action)
                    zrPrintDocuments(window, library, documents, kind.formatted, kind.duplex);
            }
        });
}
