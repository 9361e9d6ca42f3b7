// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ui/ZRShowExportDialog.h"

#include "export/ZRDorvaneExportLibrary.h"
#include "export/ui/ZRExportSession.h"
#include "foundation/ZqLocalizedString.h"
#include "library/ZRLibraryRecords.h"
#include "model/DocumentSchema.h"

#include <QWidget>

using namespace Qt::StringLiterals;

// Puts an export session on a library window and words the line that says what is exported. The
// session is a child of the window, and that child is also the mark that an export is under way,
// so no other state is kept.
QString zrExportDocumentsLine(qsizetype count, const QString &nodeTitle)
{
    // A count of 0 takes the plural text, like 2 and above.
    if (nodeTitle.isEmpty())
        return count == 1 ? zqLocalized(u"export.dialog.selectionOne"_s)
                          : zqLocalizedFormat(u"export.dialog.selectionMany"_s, {qint64(count)});
    return count == 1 ? zqLocalizedFormat(u"export.dialog.nodeOne"_s, {nodeTitle})
                      : zqLocalizedFormat(u"export.dialog.nodeMany"_s, {qint64(count), nodeTitle});
}

void zrShowExportDialog(QWidget *window,
                        const std::shared_ptr<ZRLibraryRecords> &library,
                        const QList<DocumentSchema> &documents,
                        const QString &nodeTitle)
{
    // The session deletes itself when it ends, which makes the window free for the next export.
    if (!window || !library || window->findChild<ZRExportSession *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    auto *session = new ZRExportSession(std::make_shared<ZRDorvaneExportLibrary>(library),
                                        documents,
                                        zrExportDocumentsLine(documents.size(), nodeTitle),
                                        window);
    // With the session as context object the connection ends when it is deleted, so the lambda
    // cannot run on a dead session. It is made before start(), so that no state change after that
    // is missed.
    QObject::connect(library.get(), &ZRLibraryRecords::libraryStateChanged, session, [session](int state) {
        if (LibraryState(state) != LibraryState::ready)
            session->abandon();
    });
    session->start();
}
