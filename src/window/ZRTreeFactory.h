// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRTreeBuild.h"
#include "window/ZRTreeObject.h"

#include <QList>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class QThread;
class ZRTreeFactoryPrivate;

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
    ZRTreeFactory();
    ~ZRTreeFactory();
    Q_DISABLE_COPY_MOVE(ZRTreeFactory)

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

    // Counts the documents behind every badge predicate of the tree through the context (a private child
    // of the library's context; every read goes through its perform-and-wait) and keeps the counts by node
    // uid. Nodes of a section share one grouped count per section; the others are counted one by one. A
    // count below 1 (also a failed count, which is logged) removes the uid's entry; nodes without a badge
    // predicate keep theirs. Any thread; does nothing without a context.
    void updateBadgeCounts(const QList<ZRTreeObjectPtr> &content, ManagedObjectContext *moc);

    // Sets every node's badge from the kept counts: the compact count, or for the settings node the
    // warning sign while `userLogWarnings` (the user log's count of warnings and errors; none without a
    // library) is 1 or more. Answers the uids whose badge changed. The thread the nodes live on.
    QSet<QString> applyBadges(const QList<ZRTreeObjectPtr> &content,
                              std::optional<qint64> userLogWarnings) const;

    // The kept count of the uid; 0 when there is none.
    qint64 badgeCount(const QString &uid) const;

    // 7 -> "7", 1000 -> "1K", 1500 -> "1.5K", 2000000 -> "2M".
    static QString compactCount(qint64 count);

private:
    std::unique_ptr<ZRTreeFactoryPrivate> d;
};
