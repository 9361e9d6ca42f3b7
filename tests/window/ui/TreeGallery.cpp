// SPDX-License-Identifier: AGPL-3.0-or-later
// The source tree with badges, dimmed archived rows and the pointer over a row, for judging its look: run
// under a display (or Xvfb) with an output path, and it saves a screenshot of itself there. Not part of
// the application.
#include "foundation/ui/ScreenshotFiles.h"
#include "window/ZRContactTreeObject.h"
#include "window/ZRGroupTreeObject.h"
#include "window/ZRTagTreeObject.h"
#include "window/ZRTreeFactory.h"
#include "window/ui/ZROutlineView.h"
#include "window/ui/ZRTreeController.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace
{

// Fills in a row and hands the same object back, so a row can be built inside an initializer list.
// A count of 0 or less leaves the badge untouched instead of showing a zero; the dimmed flag is
// written in either case.
std::shared_ptr<ZRTreeObject> node(std::shared_ptr<ZRTreeObject> item,
                                   const QString &uid,
                                   const QString &image,
                                   qint64 count = 0,
                                   bool dimmed = false)
{
    item->setUid(uid);
    item->setImageName(image);
    if (count > 0)
        item->setBadge(ZRTreeFactory::compactCount(count));
    item->setDimmed(dimmed);
    return item;
}

std::shared_ptr<ZRTreeObject> record(std::shared_ptr<ZRTreeObject> item,
                                     const QString &uid,
                                     const QString &image,
                                     qint64 count,
                                     bool archived = false)
{
    // This has to come before the return line: std::move leaves item empty, so it can't be used
    // here once node() has taken it.
    item->setEditableTitle(true);
    return node(std::move(item), uid, image, count, archived);
}

// Builds six plain rows followed by three groups. The counts run from 7 to 2000000, so badges of
// quite different widths can be compared, among them 999 and 1234 on the two sides of a thousand.
QList<ZRTreeObjectPtr> galleryTree()
{
    QList<ZRTreeObjectPtr> content{
        node(std::make_shared<ZRTreeObject>(u"All"_s), u"all"_s, u"HomeTemplate"_s),
        node(std::make_shared<ZRTreeObject>(u"Unconfirmed"_s),
             u"filter/inbox"_s,
             u"UnconfirmedTemplate"_s,
             1234),
        node(std::make_shared<ZRTreeObject>(u"Starred"_s), u"filter/starred"_s, u"StarMarkTemplate"_s, 12),
        node(std::make_shared<ZRTreeObject>(u"Recent Imports"_s), u"filter/recent"_s, u"RecentTemplate"_s, 7),
        node(std::make_shared<ZRTreeObject>(u"Trash"_s), u"trash"_s, u"TrashTemplate"_s),
        node(std::make_shared<ZRTreeObject>(u"Library Settings"_s),
             u"settings"_s,
             u"folder.badge.gearshape"_s),
    };
    // back() is the settings row as long as that row stays last in the list and the groups are not
    // yet appended; after the append below it would be Tags. The text is the warning sign followed
    // by the variation selector that asks for its emoji form.
    content.back()->setBadge(u"\u26A0\uFE0F"_s);
    auto journal = std::make_shared<ZRGroupTreeObject>(u"Journal"_s);
    journal->setUid(u"journal"_s);
    journal->setChildren(
        {node(std::make_shared<ZRTreeObject>(u"2024"_s), u"journal/2024"_s, u"FolderTemplate"_s, 25000),
         node(std::make_shared<ZRTreeObject>(u"2023"_s), u"journal/2023"_s, u"FolderTemplate"_s, 1500)});
    auto contacts = std::make_shared<ZRGroupTreeObject>(u"Contacts"_s);
    contacts->setUid(u"contacts"_s);
    // Covers the looks of a contact row: with a badge, dimmed with a badge, and with a count of 0
    // and so no badge. The last row goes through node() and not record(), so its title isn't made
    // editable here.
    contacts->setChildren({
        record(std::make_shared<ZRContactTreeObject>(u"Acme Supplies"_s),
               u"c-1"_s,
               u"ProviderTemplate"_s,
               25),
        record(std::make_shared<ZRContactTreeObject>(u"Bolt GmbH (archived)"_s),
               u"c-2"_s,
               u"ProviderTemplate"_s,
               3,
               true),
        record(std::make_shared<ZRContactTreeObject>(u"Cora Café"_s), u"c-3"_s, u"ProviderTemplate"_s, 0),
        node(std::make_shared<ZRContactTreeObject>(u"No Contact"_s),
             u"contacts/unassigned"_s,
             u"ProviderTemplate"_s,
             2000000),
    });
    auto tags = std::make_shared<ZRGroupTreeObject>(u"Tags"_s);
    tags->setUid(u"tags"_s);
    tags->setChildren({
        record(std::make_shared<ZRTagTreeObject>(u"travel"_s), u"t-1"_s, u"TagTemplate"_s, 999),
        record(std::make_shared<ZRTagTreeObject>(u"old project"_s), u"t-2"_s, u"TagTemplate"_s, 0, true),
    });
    content << journal << contacts << tags;
    // Runs last, when the groups already have their children.
    for (const ZRTreeObjectPtr &item : content)
        item->updateParents();
    return content;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The argument arrives in the platform's local encoding. Without one, output stays empty and
    // the program stays open as an ordinary window.
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir folder;
    // The settings file lies in a temporary folder, so the user's own settings are neither read
    // nor changed. The folder is declared first and thus destroyed last; it still exists when
    // QSettings writes back on destruction.
    QSettings settings(folder.filePath(u"defaults.ini"_s), QSettings::IniFormat);

    ZROutlineView view(nullptr);
    ZRTreeController controller(&view, &settings, u"gallery"_s, nullptr);
    controller.setContent(galleryTree());
    view.resize(260, 470);
    view.show();

    if (output.isEmpty())
        return application.exec();
    // Both timers fire inside exec() below, so the locals they capture by reference are still
    // alive. The 300 ms between this one and the screenshot leave time to repaint the row.
    QTimer::singleShot(200, &view, [&] {
        // The pointer over the row of a contact without badge: its action button shows.
        const QRect row = view.visualRect(controller.itemForUID(u"c-3"_s));
        const QPointF at(row.center());
        // The event goes to the viewport because visualRect() answers in viewport coordinates.
        // With no button given it counts as hovering, not dragging.
        QMouseEvent move(QEvent::MouseMove,
                         at,
                         view.viewport()->mapToGlobal(at),
                         Qt::NoButton,
                         Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
    });
    // The exit code tells a calling script whether the image was saved: 0 for success, 1 for
    // failure.
    QTimer::singleShot(500, &view, [&] { application.exit(zqSaveScreenshot(view, output) ? 0 : 1); });
    return application.exec();
}
