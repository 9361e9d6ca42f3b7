// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/ObservedFoldersPane.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/AppHelpSection.h"
#include "foundation/ui/ZqViewControllerBase.h"
#include "settings/ui/SettingsForm.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Builds the observed-folders tab around a list that comes from a maker registered for the whole
// process. registerFolderList() replaces the maker held here, and the constructor asks for it once
// per pane. Keeping it in a function-local static means it is constructed on first use, so
// registration works at any point of start-up.
ObservedFoldersPane::Maker &registeredMaker()
{
    static ObservedFoldersPane::Maker maker;
    return maker;
}

} // namespace

void ObservedFoldersPane::registerFolderList(Maker maker)
{
    registeredMaker() = std::move(maker);
}

ObservedFoldersPane::ObservedFoldersPane(const std::shared_ptr<ZRDorvaneLibrary> &library, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AppHelpSection *section = zqSettingsSection(u"s.observedFolders"_s, u"observe"_s, true, this);
    layout->addWidget(section);
    section->contentLayout()->setSpacing(8);
    auto *info = new QLabel(zqLocalized(u"s.observedFoldersInfo"_s), section);
    info->setWordWrap(true);
    section->contentLayout()->addWidget(info);
    if (library && registeredMaker())
        m_folderList = registeredMaker()(library);
    if (m_folderList) {
        QWidget *list = m_folderList->view();
        // The section becomes the widget's parent while the pane owns the controller. Members are
        // destroyed before the child widgets are, so the controller goes first, with its view
        // still in place.
        list->setParent(section);
        list->setFixedHeight(folderListHeight);
        section->contentLayout()->addWidget(list);
    } else if (library) {
        auto *standIn = zqSettingsNote(zqLocalized(u"s.observedFoldersLater"_s), section);
        standIn->setAlignment(Qt::AlignCenter);
        standIn->setFixedHeight(folderListHeight);
        standIn->setFrameShape(QFrame::StyledPanel);
        section->contentLayout()->addWidget(standIn);
    }
    layout->addStretch(1);
}

// Defined here because destroying the unique_ptr needs the complete controller type, which the
// header only declares.
ObservedFoldersPane::~ObservedFoldersPane() = default;
