// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRDetailPane.h"

#include "detail/ui/ZRPDFDetailViewController.h"
#include "list/ui/ZRDocumentListPanes.h"

#include <QPointer>
#include <QSettings>

// Registers a factory that makes a PDF detail view controller for the library of the list asking
// for it. The settings are held weakly, so a call after their destruction passes null, not a
// dangling pointer.
void zrRegisterDetailPane(QSettings *defaults)
{
    QPointer<QSettings> settings(defaults);
    zrRegisterDocumentListPane(
        ZRDocumentListPane::detail,
        [settings](const ZRDocumentListPaneContext &context) {
            return std::unique_ptr<ZqViewControllerBase>(
                ZqViewControllerBase::create<ZRPDFDetailViewController>(context.library, settings.data()));
        });
}
