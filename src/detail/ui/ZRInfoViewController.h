// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewController.h"

#include <memory>

class ZRLibraryRecords;
class ZRInfoFooterViewController;
class ZRInfoViewControllerPrivate;
class ZqListedView;
class QWidget;

// The info sidebar beside a document's pages: a stack of panels that edit the document, the footer with
// the confirm and lock controls, and the history in place of the stack on request. Its represented object
// is the shown document's uid. It rebuilds every panel when the document, its kind, the library's views or
// the revision-safety mode change, and when an import finishes the shown document; a rebuild asked for while
// the user types in one of its fields waits until the field is left. The library is held weakly. Main thread
// only.
class ZRInfoViewController : public ZqViewController
{
    Q_OBJECT
public:
    explicit ZRInfoViewController(const std::shared_ptr<ZRLibraryRecords> &library,
                                  QObject *parent = nullptr);
    ~ZRInfoViewController() override;

    // Makes this sidebar the one the detail views show beside their pages. Main thread, at start-up.
    static void registerAsInfoSidebar();

    ZqListedView *listedView() const;
    ZRInfoFooterViewController *footerViewController() const;
    // The registered history view once it was shown, else the note that stands in for it.
    QWidget *historyView() const;

    bool showingHistory() const;
    void showHistory(bool show);

    // Builds the panels anew for the shown document; nothing without a document or an open library.
    void handleUpdateView();
    void refreshFooter();
    // Clears the shown document's confirmation, saves, and rebuilds.
    void unlockDocument();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void addRepresentedObjectObservers() override;
    void removeRepresentedObjectObservers() override;
    void teardownBeforeDestruction() override;

private:
    // Makes the history view on first use and tells it the shown document.
    void showHistoryOfDocument();
    // Queues one rebuild for all requests of this turn of the event loop. While the user types in a field of
    // the stack, the rebuild waits until the field is left: made again under the user's hands, the panels
    // would take the focus and the half-typed text away, and what lies below the field would move.
    void requestRebuild();
    bool isEditingInStack() const;

    std::unique_ptr<ZRInfoViewControllerPrivate> d;
};
