// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentListPanes.h"

#include "foundation/ui/ZqViewControllerBase.h"
#include "library/ZRLibraryRecords.h"
#include "list/ui/ZRDestinationStandIn.h"
#include "window/ui/ZRPlaceholderViewController.h"

#include <QHash>

namespace
{

// Keyed by the pane's enum value cast to int. The map is made on the first call, so a maker can be
// registered even while other static objects are still being built.
QHash<int, ZRDocumentListPaneMaker> &registrations()
{
    static QHash<int, ZRDocumentListPaneMaker> makers;
    return makers;
}

// The placeholder never gets here, as zrMakeDocumentListPane answers it earlier; so whatever is
// not the detail pane is the dashboard.
ZRDestinationStandIn::Kind standInKind(ZRDocumentListPane pane)
{
    return pane == ZRDocumentListPane::detail ? ZRDestinationStandIn::Kind::detail
                                              : ZRDestinationStandIn::Kind::dashboard;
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
    // value() answers an empty function for a pane without a maker, which tests false and falls
    // through. It is a copy, so a maker that registers another one while it runs does not destroy
    // itself.
    if (const ZRDocumentListPaneMaker maker = registrations().value(int(pane)))
        return maker(context);
    // The empty list's placeholder is the window's own, with its texts and the link to the import help.
    if (pane == ZRDocumentListPane::placeholder) {
        std::unique_ptr<ZqViewControllerBase> placeholder(
            ZqViewControllerBase::create<ZRPlaceholderViewController>());
        placeholder->setOwnLibrary(zrOpenLibrary(context.library));
        return placeholder;
    }
    std::unique_ptr<ZRDestinationStandIn> standIn(
        ZqViewControllerBase::create<ZRDestinationStandIn>(standInKind(pane), context.library));
    if (pane == ZRDocumentListPane::dashboard)
        standIn->setArrayController(context.documents);
    return standIn;
}
