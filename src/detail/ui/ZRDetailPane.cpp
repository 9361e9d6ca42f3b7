// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRDetailPane.h"

#include "detail/ui/ZRInfoSidebarSlot.h"
#include "detail/ui/ZRInfoViewController.h"
#include "detail/ui/ZRPDFDetailViewController.h"
#include "list/ui/ZRDocumentListPanes.h"

#include <QPointer>
#include <QSettings>

void zrRegisterDetailPane(QSettings *defaults)
{
    zrRegisterInfoSidebar([](const std::shared_ptr<ZRDorvaneLibrary> &library) -> std::unique_ptr<ZqViewController> {
        return std::unique_ptr<ZqViewController>(ZqViewControllerBase::create<ZRInfoViewController>(library));
    });
    QPointer<QSettings> settings(defaults);
    zrRegisterDocumentListPane(
        ZRDocumentListPane::detail,
        [settings](const ZRDocumentListPaneContext &context) {
            return std::unique_ptr<ZqViewControllerBase>(
                ZqViewControllerBase::create<ZRPDFDetailViewController>(context.library, settings.data()));
        });
}
