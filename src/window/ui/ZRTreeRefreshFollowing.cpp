// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRTreeRefreshFollowing.h"

#include "library/ZRLibraryDocumentEvents.h"
#include "window/ZRTreeRefresh.h"

// Routes a library's change events to the tree's refresher: record changes to the lazy update,
// changed or removed documents to the immediate one, counts to the badges alone. The returned
// connections let the caller stop following, for instance before switching libraries. Qt also
// drops them when either object is destroyed.
QList<QMetaObject::Connection> zrFollowDocumentEvents(ZRLibraryDocumentEvents *events, ZRTreeRefresh *refresh)
{
    // The events come on the main thread, the tree's.
    return {
        QObject::connect(events,
                         &ZRLibraryDocumentEvents::recordsChanged,
                         refresh,
                         &ZRTreeRefresh::handleUpdateTreeLazy),
        QObject::connect(events,
                         &ZRLibraryDocumentEvents::documentsChanged,
                         refresh,
                         &ZRTreeRefresh::handleUpdateTreeImmediate),
        QObject::connect(events,
                         &ZRLibraryDocumentEvents::documentsRemoved,
                         refresh,
                         &ZRTreeRefresh::handleUpdateTreeImmediate),
        QObject::connect(events,
                         &ZRLibraryDocumentEvents::countsChanged,
                         refresh,
                         &ZRTreeRefresh::handleUpdateBadges),
    };
}
