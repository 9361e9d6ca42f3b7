// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRTreeIcons.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace
{

// Turns a node's image name into an icon in two steps: a fixed table gives a theme name and a
// bundled drawing, and the icon built from them is cached for later calls. Table and cache are
// function statics, and the cache is changed without a lock, so calls belong on one thread.
struct TreeIcon {
    QString themeName;
    QString bundled;
};

const QHash<QString, TreeIcon> &treeIcons()
{
    static const QHash<QString, TreeIcon> icons{
        {u"HomeTemplate"_s, {u"user-home"_s, u"home"_s}},
        {u"UnconfirmedTemplate"_s, {u"mail-unread"_s, u"unconfirmed"_s}},
        {u"UnpaidTemplate"_s, {u"appointment-soon"_s, u"unpaid"_s}},
        {u"StarMarkTemplate"_s, {u"starred"_s, u"star"_s}},
        {u"EmptyTemplate"_s, {u"image-missing"_s, u"empty"_s}},
        {u"RecentTemplate"_s, {u"document-open-recent"_s, u"recent"_s}},
        {u"TrashTemplate"_s, {u"user-trash"_s, u"trash"_s}},
        {u"FolderTemplate"_s, {u"folder"_s, u"folder"_s}},
        {u"folder.badge.gearshape"_s, {u"preferences-system"_s, u"settings"_s}},
        {u"ProviderTemplate"_s, {u"avatar-default"_s, u"contact"_s}},
        {u"CategoryTemplate"_s, {u"folder-documents"_s, u"category"_s}},
        {u"TagTemplate"_s, {u"tag"_s, u"tag"_s}},
        {u"Action"_s, {u"text-x-generic"_s, u"document"_s}},
    };
    return icons;
}

} // namespace

QIcon zrTreeIcon(const QString &imageName)
{
    static QHash<QString, QIcon> made;
    const auto known = made.constFind(imageName);
    if (known != made.constEnd())
        return *known;
    // The "Action" entry has to stay in the table: without it an unknown name would yield empty
    // names for both sources.
    const TreeIcon entry = treeIcons().value(imageName, treeIcons().value(u"Action"_s));
    const QIcon bundled(u":/dk/icons/tree/"_s + entry.bundled + u".svg"_s);
    const QIcon icon = QIcon::fromTheme(entry.themeName, bundled);
    // Stored under the requested name, so an unknown name also skips the table next time.
    made.insert(imageName, icon);
    return icon;
}
