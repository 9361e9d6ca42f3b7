// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationObserver.h"
#include "foundation/ui/ZRActionTable.h"
#include "foundation/ui/ZRActionTarget.h"
#include "foundation/ui/ZRTableView.h"
#include "foundation/ui/ZqView.h"
#include "foundation/ui/ZqViewController.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ZRFilterViewController.h"
#include "list/ui/ZRDocumentTableCellView.h"
#include "platform/store/FetchRequest.h"

#include <QPointer>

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
class ZRDorvaneLibrary;
class ZRTreeObject;

// The document list of a library window: the documents of the source-tree node it represents, narrowed by
// the window's search text and the filter bar, in the order the user picked, with the pane beside it that
// shows the detail view, the dashboard or the empty state for the selection. It makes its filter bar,
// array controller, table and pane itself. The window's destination view manager creates it, gives it its
// library and sets every selected node as its represented object. While visible it is a supplemental
// target of its window's action router, so menu items and other views reach its actions. Main thread.
class ZRDocumentListViewController : public ZqViewController, public ZRActionTarget
{
    Q_OBJECT

public:
    // Writes the copied documents to the clipboard; the pasteboard layer installs it.
    using DocumentsWriter = std::function<void(QClipboard *clipboard,
                                               const QList<DocumentSchema> &documents,
                                               const std::shared_ptr<ZRDorvaneLibrary> &)>;

    explicit ZRDocumentListViewController(QObject *parent = nullptr);
    ~ZRDocumentListViewController() override;

    ZRFilterViewController *filterViewController() const { return m_filterViewController; }

    ZRDocumentArrayController *arrayController() const { return m_arrayController; }

    ZRTableView *tableView() const { return m_tableView; }

    ZqView *destinationView() const { return m_destinationView; }

    ZRDocumentTableCellView *cellView() const { return m_cellView; }

    DocumentListDestinationManager *manager() const { return m_manager.get(); }

    // The user defaults of the sort settings; the application's settings unless set. Not owned.
    void setSettings(QSettings *settings) { m_settings = settings; }

    QSettings *settings() const;

    static void setDocumentsWriter(DocumentsWriter writer);

    // False in the table variant, which keeps its own sort order.
    virtual bool appliesSortDescriptors() const { return true; }

    const QString &sortByField() const { return m_sortByField; }

    // A new value is stored under "sortByField" and re-sorts the list; the same value changes nothing.
    void setSortByField(const QString &field);

    bool sortAscending() const { return m_sortAscending; }

    void setSortAscending(bool ascending);

    // The list predicate: the node's, the search text's, the filter bar's and "(deleted_ <> TRUE)", ANDed.
    // Stores the filter bar's predicate in the library's view state.
    std::optional<Predicate> updateFetchPredicate();

    QList<SortDescriptor> sortDescriptors();

    std::shared_ptr<ZRDorvaneLibrary> dorvaneLibrary() const;
    ManagedObjectContext *moc() const;

    void setupViewControllers();
    void addObservers();

    const ZqNotificationObserver &observers() const { return m_n; }

    // Makes the table show the documents as rows of the list, drawn by a new cell view whose node comes
    // from the delegate; answers the cell view (the table's child).
    static ZRDocumentTableCellView *shapeAsDocumentList(ZRTableView *table,
                                                        ZRDocumentArrayController *documents,
                                                        ZqViewControllerBase *delegate);

    // --- Selection, reveal, copy and opening
    void selectImportedDocuments(const ZqNotification &notification);
    void selectAndReveal(const ZqNotification &notification);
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
    bool respondsToAction(const QString &action) const override { return m_actions.contains(action); }

    void performAction(const QString &action, QObject *sender) override { m_actions.perform(action, sender); }

    bool validateAction(const QString &action, QAction *item) override
    {
        return m_actions.validate(action, item);
    }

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

    QPointer<ZRFilterViewController> m_filterViewController;
    QPointer<ZRDocumentArrayController> m_arrayController;
    QPointer<ZRTableView> m_tableView;
    QPointer<ZqView> m_destinationView;
    QPointer<ZRDocumentTableCellView> m_cellView;
    QPointer<QWidget> m_searchField;
    QPointer<QMenu> m_sortMenu;
    // The node shown, kept alive while it is the represented object: the base class compares the next one
    // with it.
    std::shared_ptr<ZRTreeObject> m_node;
    ZRActionTable m_actions;
    ZqNotificationObserver m_n{QStringLiteral("list")};
    std::optional<QList<SortDescriptor>> m_cachedSortDescriptors;
    std::unique_ptr<DocumentListDestinationManager> m_manager;
    QString m_sortByField = QStringLiteral("date");
    bool m_sortAscending = true;
    QSettings *m_settings = nullptr;
};
