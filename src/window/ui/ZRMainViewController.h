// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZRActionTarget.h"
#include "foundation/ui/ZqViewController.h"
#include "window/ZRTreeObject.h"
#include "window/ui/ZRTreeActionsProvider.h"

#include <QVariantMap>

#include <memory>

class DestinationViewManager;
class QAbstractButton;
class QProgressBar;
class QSettings;
class ZRActionTable;
class ZRLibraryRecords;
class ZRMainViewControllerPrivate;
class ZRTreeActions;
class ZRTreeController;
class ZRTreeItemPopover;
class ZRTreeRefresh;
class ZqView;

// The content of a library window: the source tree on the left, with the import progress, its stop
// button and the archive toggle under it, and the destination area on the right, whose content the
// destination view manager chooses from the selected node. While its view is visible it keeps the tree
// current, follows the selection, the document count and the import progress, and answers the window's
// actions as a supplemental target. The divider between the two sides stays within 200 to 400 pixels
// and is remembered under "ZRMainViewController". It hands the tree's context menu, its node popovers and
// the tree's actions to the ZRTreeActions it makes with itself as their provider. Main thread only.
class ZRMainViewController : public ZqViewController, public ZRActionTarget, public ZRTreeActionsProvider
{
    Q_OBJECT
public:
    // "settings" holds the user defaults (tree selection and expansion, "ViewMode", the divider) and
    // must outlive the controller.
    explicit ZRMainViewController(QSettings *settings, QObject *parent = nullptr);
    ~ZRMainViewController() override;

    static QString nibName() { return QStringLiteral("mainvc"); }

    // The library shown, by its records role, held weakly; set by the controller's maker before the view
    // loads, and also the controller's own library.
    std::shared_ptr<ZRLibraryRecords> libraryRecords() const;
    void setLibraryRecords(const std::shared_ptr<ZRLibraryRecords> &library);

    ZRTreeController *treeController() const override;
    std::shared_ptr<ZRTreeLibraryAccess> treeLibrary() const override;
    QWidget *treeActionsView() const override;
    // Made with the view; none before.
    ZRTreeActions *treeActions() const;
    ZRTreeItemPopover *treeItemPopover() const;
    ZRTreeRefresh *treeRefresh() const;
    ZqView *destinationView() const;
    QProgressBar *progressIndicator() const;
    QAbstractButton *progressStop() const;
    QAbstractButton *archivedButton() const;
    // Present while the view is visible with a library.
    DestinationViewManager *manager() const;
    bool isCancelled() const;
    const QList<ZRTreeObjectPtr> &treeContent() const;

    // The actions this controller answers. The tree's actions add theirs here.
    ZRActionTable &actions();

    // Always shows it (true).
    bool doShowViewControllerFor(ZRTreeObject *node) override;
    void doUpdatePlaceholder();
    // Stops every queued import; the bar dims and the stop button hides until the queue is empty.
    void doStopImport();

    // A node uid to select (zq_shouldSelectTreeNode).
    void handleSelectTreeNodeWithUID(const QVariant &uid);
    // The import module's numbers under "max" and "value" (zq_shouldUpdateProgressUI).
    void handleProgress(const QVariantMap &progress);

    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QObject *sender) override;
    bool validateAction(const QString &action, QAction *item) override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void setupViewVisible() override;
    void cleanupViewVisible() override;
    void teardownBeforeDestruction() override;

private:
    void addObservers();
    void removeObservers();
    void finishStop();

    std::unique_ptr<ZRMainViewControllerPrivate> d;
};
