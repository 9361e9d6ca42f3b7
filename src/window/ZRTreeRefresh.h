// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRTreeFactory.h"
#include "window/ZRTreeObject.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class ZRTreeRefreshPrivate;
class ZqDebouncerAsync;

// Keeps a tree view's content current: rebuilds the tree and recounts its badges when its host, which
// follows the library's document events, calls the handlers below. Rebuilds go through
// a debouncer of 0.3 s and badge passes through one of 0.5 s, so that a burst of notifications (an import,
// a sync pass) gives one rebuild and one count. Building and counting run on workers; the content, the
// badges and the Dock badge are written on the main thread. A rebuild that gives the tree already shown
// leaves it untouched, so the view keeps its scroll position, selection and expansion. Each host of the
// tree (the main view, the sidebar) owns one. Main thread.
class ZRTreeRefresh : public QObject
{
    Q_OBJECT

public:
    // What the host supplies; each may be left empty.
    struct Providers {
        // The host's library: its main-queue context and closing state; none without a library.
        std::function<std::optional<ZRTreeLibrary>()> library;
        // The build options (the user default "ShowUnconfirmed").
        std::function<ZRTreeFactory::Options()> options;
        // The library's user-log count of warnings and errors; none without a library.
        std::function<std::optional<qint64>()> userLogWarnings;
        // Shows the number of unconfirmed documents on the launcher (0 clears it).
        std::function<void(qint64 unconfirmed)> dockBadge;
    };

    explicit ZRTreeRefresh(Providers providers, QObject *parent);
    ~ZRTreeRefresh() override;

    // Visible: makes both debouncers and rebuilds at once. Hidden: disposes of them; notifications are
    // dropped until the view shows again.
    void setVisible(bool visible);

    bool isVisible() const;

    // The records the tree is built from changed: a rebuild after the burst.
    void handleUpdateTreeLazy();
    // Documents changed or left: a rebuild at once, then a badge pass.
    void handleUpdateTreeImmediate();
    void handleUpdateBadges();

    // Rebuilds the content; `done` runs once the new content is in place or was found unchanged.
    void renderTree(std::function<void()> done = {});

    // Counts and shows the badges; `done` runs once they are shown or the pass was abandoned.
    void updateBadges(std::function<void()> done = {});

    const QList<ZRTreeObjectPtr> &treeContent() const;

    ZRTreeFactory &treeFactory();

    // The unconfirmed documents the Dock badge counts: the same filter as the Unconfirmed node.
    static qint64 unconfirmedCount(ManagedObjectContext &moc);

    // Same length and each pair equal as nodes.
    static bool sameContent(const QList<ZRTreeObjectPtr> &a, const QList<ZRTreeObjectPtr> &b);

Q_SIGNALS:
    // A rebuild finished; `replaced` tells whether the content was replaced.
    void rendered(bool replaced);
    void treeContentChanged();
    // A badge pass showed its counts; `changed` holds the uids whose badge changed.
    void badgesApplied(const QSet<QString> &changed);

private:
    void callDebounced(ZqDebouncerAsync *debouncer, void (ZRTreeRefresh::*work)(std::function<void()>));

    std::unique_ptr<ZRTreeRefreshPrivate> d;
};
