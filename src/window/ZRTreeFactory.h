#pragma once

#include "window/ZRTreeBuild.h"
#include "window/ZRTreeObject.h"

#include <QList>

#include <functional>
#include <optional>

class QThread;

// What a build of the source tree needs of the open library; the library document fills it in.
struct ZRTreeLibrary {
    // The library's main-queue context; the build reads through a private child of it.
    ManagedObjectContext *mainContext = nullptr;
    // True while the library closes or is closed, read under the library's state lock; none: open.
    std::function<bool()> isClosing;
};

// Builds the content of the source tree: the root nodes in display order (the filters All, Unconfirmed,
// Not Paid, Starred, Documents without a file, Recent Imports, Trash and Library Settings, then the
// journal, contacts, categories and tags sections), made fresh from the library's records on every call.
// Each tree view owns one. generateContent() runs on a worker; it reads only through a private child
// context of the library's main-queue context, and the nodes it returns hold texts and predicates, no
// records, and belong to the thread they are handed to.
class ZRTreeFactory
{
public:
    struct Options {
        // The user default "ShowUnconfirmed": period, contact, category and tag nodes count unconfirmed
        // documents for their badges.
        bool showUnconfirmed = false;
        ZqCalendar calendar = zqCalendar();
        // The moment of the build; invalid: the current time.
        QDateTime now;
        // The thread that receives the nodes; none: the application's main thread.
        QThread *targetThread = nullptr;
    };

    // Empty when there is no library, it is closing or closed, or it has no main-queue context.
    QList<ZRTreeObjectPtr> generateContent(const std::optional<ZRTreeLibrary> &library,
                                           const Options &options) const;

    // The built-in filter nodes, in their order (Not Paid only when `showPayment`).
    static QList<ZRTreeObjectPtr> builtInNodes(const ZRTreeBuild &build, bool showPayment);

    // The recent-imports threshold: one day before the newest import, but not before the last reset
    // (sImportDateRecent); the start of the build's day when there is neither.
    static QDateTime recentImportsThreshold(const ZRTreeBuild &build);
};
