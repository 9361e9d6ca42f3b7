// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class DestinationViewManagerPrivate;
class QSettings;
class ZRLibraryRecords;
class ZRPlaceholderViewController;
class ZRTreeObject;
class ZqView;
class ZqViewControllerBase;

// Chooses what the destination area of a library window shows for the selected source-tree node and
// embeds it: the library settings for the settings node, the empty-state placeholder when no node is
// selected or the library holds no documents (except for the trash and the recent imports), and the
// document list, in its list or table form after the user default "ViewMode", for every other node.
// The placeholder and the settings live as long as the manager; the document list is kept while list
// nodes follow one another and retired when another controller takes its place.
//
// The document list and the settings come from later subsystems: they register a maker here
// (registerDestination); until one is registered, a placeholder with the destination's name stands in.
// The document list finds its node in its represented object, a ZRTreeObjectPtr. Main thread only.
class DestinationViewManager
{
public:
    enum class Destination { settings, documentList, documentTable };

    // Makes the destination's controller for the library; the manager owns what it answers.
    using Maker =
        std::function<std::unique_ptr<ZqViewControllerBase>(const std::shared_ptr<ZRLibraryRecords> &)>;
    // Runs once on a document list controller that is replaced or cleaned up, before it is released.
    using Retire = std::function<void(ZqViewControllerBase *)>;

    // Process-wide; an empty maker removes the registration. Managers made later use it.
    static void registerDestination(Destination destination, Maker maker, Retire retire = {});

    // Both held weakly; "settings" holds the user default "ViewMode" and must outlive the manager.
    DestinationViewManager(ZqView *destinationView,
                           const std::shared_ptr<ZRLibraryRecords> &library,
                           QSettings *settings);
    ~DestinationViewManager();
    Q_DISABLE_COPY_MOVE(DestinationViewManager)

    // Makes the placeholder and the settings controllers; called once, right after construction.
    void setupManager();

    void showViewController(ZRTreeObject *node);

    // Shows the node's controller again only when the library's emptiness disagrees with whether the
    // placeholder shows.
    void updateViewControllerIfNeeded(ZRTreeObject *node);

    // Embeds the controller (one the manager keeps, or none); with clearDocumentListVC the document list
    // controller it replaces is retired.
    void setDestinationViewController(ZqViewControllerBase *controller, bool clearDocumentListVC);

    // Retires the document list controller and releases every controller.
    void cleanup();

    ZqViewControllerBase *destinationViewController() const;
    ZRPlaceholderViewController *placeholderViewController() const;
    ZqViewControllerBase *settingsViewController() const;
    ZqViewControllerBase *documentListViewController() const;

private:
    std::unique_ptr<DestinationViewManagerPrivate> d;
};
