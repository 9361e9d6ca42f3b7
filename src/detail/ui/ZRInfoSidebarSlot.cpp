// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoSidebarSlot.h"

#include "foundation/ZqLocalizedString.h"

#include <QLabel>
#include <QVBoxLayout>

namespace
{

// Keeps one maker for the info sidebar for the whole process and falls back to a placeholder while
// none is set. zrRegisterInfoSidebar() replaces the stored maker and zrMakeInfoSidebar() asks for
// it at each call, so a registration acts only on sidebars made after it.
ZRInfoSidebarMaker &registeredMaker()
{
    // Built on first use, so a registration made during static initialisation finds it ready.
    static ZRInfoSidebarMaker maker;
    return maker;
}

// Holds the sidebar's place until the sidebar registers.
class InfoSidebarStandIn : public ZqViewController
{
protected:
    QWidget *loadView() override
    {
        auto *view = new QWidget;
        view->setMinimumWidth(220);
        auto *layout = new QVBoxLayout(view);
        auto *label = new QLabel(zqLocalized(QStringLiteral("detail.sidebar.standIn")), view);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setEnabled(false);
        layout->addWidget(label);
        return view;
    }
};

} // namespace

void zrRegisterInfoSidebar(ZRInfoSidebarMaker maker)
{
    registeredMaker() = std::move(maker);
}

std::unique_ptr<ZqViewController> zrMakeInfoSidebar(const std::shared_ptr<ZRLibraryRecords> &library)
{
    if (const ZRInfoSidebarMaker &maker = registeredMaker())
        return maker(library);
    return std::unique_ptr<ZqViewController>(ZqViewControllerBase::create<InfoSidebarStandIn>());
}
