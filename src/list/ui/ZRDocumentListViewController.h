// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZRActionTarget.h"
#include "foundation/ui/ZqViewController.h"
#include "platform/store/FetchRequest.h"

#include <functional>
#include <memory>
#include <optional>

class DocumentListDestinationManager;
class DocumentSchema;
class ManagedObjectContext;
class QClipboard;
class QMenu;
class QSettings;
class QWidget;
class ZRDocumentArrayController;
class ZRDocumentListViewControllerPrivate;
class ZRDocumentTableCellView;
class ZRDorvaneLibrary;
class ZRFilterViewController;
class ZRTableView;
class ZqNotificationObserver;
class ZqView;
struct ZRDocumentEvent;

// The document list of a library window: the documents of the source-tree node it represents, narrowed by
// the window's search text and the filter bar, in the order the user picked, with the pane beside it that
// shows the detail view, the dashboard or the empty state for the selection. It makes its filter bar,
// array controller, table and pane itself. The window's destination view manager creates it with its
// library and settings and sets every selected node as its represented object. While visible it is a
// supplemental target of its window's action router, so menu items and other views reach its actions.
// Main thread.
class ZRDocumentListViewController : public ZqViewController, public ZRActionTarget
{
    Q_OBJECT

public:
    // Writes the copied documents to the clipboard; the pasteboard layer installs it.
    using DocumentsWriter = std::function<void(QClipboard *clipboard,
                                               const QList<DocumentSchema> &documents,
                                               const std::shared_ptr<ZRDorvaneLibrary> &)>;

    // The list of the library (held weakly); the settings keep the sort order and the divider and must
    // outlive the list (null: the application's settings, held by the list).
    ZRDocumentListViewController(const std::shared_ptr<ZRDorvaneLibrary> &library,
                                 QSettings *settings,
                                 QObject *parent = nullptr);
    ~ZRDocumentListViewController() override;

    ZRFilterViewController *filterViewController() const;
    ZRDocumentArrayController *arrayController() const;
    ZRTableView *tableView() const;
    ZqView *destinationView() const;
    ZRDocumentTableCellView *cellView() const;
    DocumentListDestinationManager *manager() const;
    QSettings *settings() const;

    static void setDocumentsWriter(DocumentsWriter writer);

    // False in the table variant, which keeps its own sort order.
    virtual bool appliesSortDescriptors() const { return true; }

    const QString &sortByField() const;

    // A new value is stored under "sortByField" and re-sorts the list; the same value changes nothing.
    void setSortByField(const QString &field);

    bool sortAscending() const;

    void setSortAscending(bool ascending);

    // The list predicate: the node's, the search text's, the filter bar's and "(deleted_ <> TRUE)", ANDed.
    // Stores the filter bar's predicate in the library's view state.
    std::optional<Predicate> updateFetchPredicate();

    QList<SortDescriptor> sortDescriptors();

    std::shared_ptr<ZRDorvaneLibrary> dorvaneLibrary() const;
    ManagedObjectContext *moc() const;

    void setupViewControllers();
    // Follows the library's document events and the list's notifications while the list is visible.
    void addObservers();
    void removeObservers();

    const ZqNotificationObserver &notificationObservers() const;

    // Makes the table show the documents as rows of the list, drawn by a new cell view whose node comes
    // from the delegate; answers the cell view (the table's child).
    static ZRDocumentTableCellView *shapeAsDocumentList(ZRTableView *table,
                                                        ZRDocumentArrayController *documents,
                                                        ZqViewControllerBase *delegate);

    // --- Selection, reveal, copy and opening
    // Selects a document a batch imported by hand, unless the selection already is in that batch.
    void selectImportedDocuments(const ZRDocumentEvent &event);
    // Selects and scrolls to the document; one the list does not show is looked for once under "all".
    void selectAndReveal(const ZRDocumentEvent &event);
    void doShowDashboard();
    void doMoveUp();
    void doMoveDown();
    // Up and Down typed in the text field move the list's selection; the field keeps the focus.
    void setSearchField(QWidget *field);
    // A text field's editing command handed to the list ("moveUp:", "moveDown:"): those two move the
    // list's selection and are taken (true), also without a table, so the field never moves its caret
    // for them; every other command is left to the field (false).
    bool doCommandBySelector(const QString &command);
    void copy();
    void handleDoubleClick(int clickedRow);

    // --- Sort menu
    void doSortByDate();
    void doSortByPaymentDate();
    void doSortByGross();
    void doSortByCurrency();
    void doSortByProvider();
    void doSortByCategory();
    void doSortByUpdated();
    void doSortAscending();
    void doSortDescending();
    // The sort menu; its entries are checked for the current field and direction each time it opens.
    QMenu *sortMenu();

    // The list's named actions ("copy:", "doMoveUp:", "doSortByDate:", ...); validating a sort item checks
    // it when it names the current field or direction.
    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QObject *sender) override;
    bool validateAction(const QString &action, QAction *item) override;

    // The explicit tear-down; the first call only has an effect.
    virtual void performDeinit();

protected:
    QWidget *loadView() override;
    void setupViewController() override;
    void setupViewVisible() override;
    void cleanupViewVisible() override;
    void teardownBeforeDestruction() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    virtual void setupTableView();
    // Shapes the table for this variant: one column of document rows here, columns in the table variant.
    virtual void configureTable();

    // The width the list starts with beside the pane.
    virtual int listWidth() const { return 440; }

    // Makes the context able to sort by the list's field, with the titles of contacts and categories
    // read afresh (one added since the last sort sorts by its title): before each fetch that sorts.
    virtual void prepareSortKeys();

private:
    void addActions();
    void moveSelection(bool up);
    void didSetRepresentedObject();
    void reapplyPredicate();
    void applySortDescriptors();
    void loadSortSettings();
    void selectDocument(const DocumentSchema &document);
    void revealDocument(const QString &uid, bool retried);

    std::unique_ptr<ZRDocumentListViewControllerPrivate> d;
};
