// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentListPanes.h"

#include "foundation/ui/ZqViewControllerBase.h"
#include "list/ui/ZRDestinationStandIn.h"

#include <QHash>

namespace
{

QHash<int, ZRDocumentListPaneMaker> &registrations()
{
    static QHash<int, ZRDocumentListPaneMaker> makers;
    return makers;
}

ZRDestinationStandIn::Kind standInKind(ZRDocumentListPane pane)
{
    switch (pane) {
    case ZRDocumentListPane::detail:
        return ZRDestinationStandIn::Kind::detail;
    case ZRDocumentListPane::placeholder:
        return ZRDestinationStandIn::Kind::placeholder;
    case ZRDocumentListPane::dashboard:
        break;
    }
    return ZRDestinationStandIn::Kind::dashboard;
}

} // namespace

void zrRegisterDocumentListPane(ZRDocumentListPane pane, ZRDocumentListPaneMaker maker)
{
    if (maker)
        registrations().insert(int(pane), std::move(maker));
    else
        registrations().remove(int(pane));
}

std::unique_ptr<ZqViewControllerBase> zrMakeDocumentListPane(ZRDocumentListPane pane,
                                                             const ZRDocumentListPaneContext &context)
{
    if (const ZRDocumentListPaneMaker maker = registrations().value(int(pane)))
        return maker(context);
    std::unique_ptr<ZRDestinationStandIn> standIn(
        ZqViewControllerBase::create<ZRDestinationStandIn>(standInKind(pane), context.library));
    if (pane == ZRDocumentListPane::dashboard)
        standIn->setArrayController(context.documents);
    return standIn;
}
