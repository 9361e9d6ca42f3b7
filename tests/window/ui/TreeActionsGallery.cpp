// SPDX-License-Identifier: AGPL-3.0-or-later
// The source tree's context menu on a contact and the settings popover of a contact, for judging their
// look: run under a display (or Xvfb) with an output folder, and it saves "tree-context-menu.png" and
// "tree-node-popover.png" there. Not part of the application.
#include "TreeActionsSupport.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "model/ContactSchema.h"
#include "model/SettingsSchema.h"
#include "model/TagSchema.h"
#include "window/ZRContactTreeObject.h"
#include "window/ZRGroupTreeObject.h"
#include "window/ZRTagTreeObject.h"
#include "window/ui/ZROutlineView.h"
#include "window/ui/ZRTreeCellDelegate.h"
#include "window/ui/ZRTreeController.h"
#include "window/ui/ZRTreeItemPopover.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QSettings>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{

// Sets up a small library and a matching source tree, shows the tree in a window and saves two
// screenshots of it. recordNode() gives a node the uid of its record, and the same uid later finds
// the row to act on. After the window is shown, single-shot timers do the rest in order: open the
// menu at 300 ms, save and close it at 800, open the popover at 1100, save it and quit at 1700.
// The exit code is 0 only if both pictures were saved.
std::shared_ptr<ZRTreeObject> recordNode(std::shared_ptr<ZRTreeObject> node,
                                         const BaseSchema &record,
                                         const QString &image)
{
    node->setUid(record.uid());
    node->setEditableTitle(true);
    node->setImageName(image);
    return node;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Without an argument the pictures go to the current folder.
    const QDir output(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    // Declared before the settings, so the folder still exists when QSettings writes its file on
    // destruction. The user's own defaults are not touched.
    QTemporaryDir folder;
    QSettings defaults(folder.filePath(u"defaults.ini"_s), QSettings::IniFormat);

    auto library = std::make_shared<TestTreeLibrary>();
    ContactSchema acme = library->insert<ContactSchema>(u"Acme Supplies"_s);
    acme.setIban(u"DE89370400440532013000"_s);
    acme.setVatId(u"DE123456789"_s);
    acme.setNotes(u"Office paper and toner, monthly invoice."_s);
    ContactSchema cora = library->insert<ContactSchema>(u"Cora Café"_s);
    TagSchema travel = library->insert<TagSchema>(u"travel"_s);
    // The contacts and tags sections are shown, so that their "New ..." items are enabled.
    SettingsSchema settings = SettingsSchema::zqSingleton(*library->main);
    settings.setSShowContact(true);
    settings.setSShowTag(true);
    library->save();

    auto contacts = std::make_shared<ZRGroupTreeObject>(u"Contacts"_s);
    contacts->setUid(u"contacts"_s);
    contacts->setChildren(
        {recordNode(std::make_shared<ZRContactTreeObject>(acme.title()), acme, u"ProviderTemplate"_s),
         recordNode(std::make_shared<ZRContactTreeObject>(cora.title()), cora, u"ProviderTemplate"_s)});
    auto tags = std::make_shared<ZRGroupTreeObject>(u"Tags"_s);
    tags->setUid(u"tags"_s);
    tags->setChildren(
        {recordNode(std::make_shared<ZRTagTreeObject>(travel.title()), travel, u"TagTemplate"_s)});
    auto all = std::make_shared<ZRTreeObject>(u"All"_s);
    all->setUid(u"all"_s);
    all->setImageName(u"HomeTemplate"_s);
    auto trash = std::make_shared<ZRTreeObject>(u"Trash"_s);
    trash->setUid(u"trash"_s);
    trash->setImageName(u"TrashTemplate"_s);
    QList<ZRTreeObjectPtr> content{all, trash, contacts, tags};
    for (const ZRTreeObjectPtr &node : content)
        node->updateParents();

    // Declared before the tree controller, the actions and the popover, so these are destroyed
    // first, while the view owned by the window still exists.
    TreeWindow window;
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new ZROutlineView(&window);
    layout->addWidget(view);
    ZRTreeController tree(view, &defaults, u"gallery"_s, nullptr);
    TestTreeProvider provider;
    // Filled in before the actions and the popover are built on the provider, which also outlives
    // them.
    provider.tree = &tree;
    provider.library = library;
    provider.view = view;
    ZRTreeActions actions(provider, &defaults);
    ZRTreeItemPopover popover(provider);
    // Until this is set the window answers no action at all, so it comes before the window is
    // shown.
    window.actions = &actions;
    view->setMenuDelegate(&actions);
    tree.setContent(content);
    window.setGeometry(20, 20, 260, 300);
    window.show();

    // Shared by the first two timers: the first one sets it, the second one uses and closes it. It
    // lives in main's frame, which lasts until exec() returns.
    QMenu *menu = nullptr;
    QTimer::singleShot(300, &window, [&] {
        const QRect row = view->visualRect(tree.itemForUID(acme.uid()));
        menu = actions.treeContextMenu(*view, row.center());
        // popup() returns at once, whereas exec() would block inside this timer's callback until
        // the menu closes.
        menu->popup(view->viewport()->mapToGlobal(row.center()));
    });
    QTimer::singleShot(800, &window, [&] {
        // Covers the window and the menu together, as the menu may reach beyond the window, with
        // 10 more pixels on the right and at the bottom.
        const QRect area = window.frameGeometry().united(menu->geometry()).adjusted(0, 0, 10, 10);
        const bool saved = zqSaveScreenArea(area, output.filePath(u"tree-context-menu.png"_s));
        // Closed whether or not saving worked, so the menu is gone before the popover opens.
        menu->close();
        if (!saved)
            application.exit(1);
    });
    QTimer::singleShot(1100, &window, [&] {
        const QModelIndex index = tree.itemForUID(acme.uid());
        // Calls the delegate directly with the button's rectangle in the row, which takes the
        // place of a mouse click.
        ZRTreeCellDelegate::doAction(*view->nodeAt(index),
                                     view->viewport(),
                                     ZRTreeCellDelegate::actionButtonRect(view->visualRect(index)));
    });
    QTimer::singleShot(1700, &window, [&] {
        QWidget *shown = popover.currentPopover();
        // The popover may not have opened; ending here avoids using a null widget and reports the
        // failure through the exit code.
        if (!shown) {
            std::fprintf(stderr, "no popover\n");
            application.exit(1);
            return;
        }
        const QRect area = window.frameGeometry().united(shown->frameGeometry()).adjusted(0, 0, 10, 10);
        application.exit(zqSaveScreenArea(area, output.filePath(u"tree-node-popover.png"_s)) ? 0 : 1);
    });
    return application.exec();
}
