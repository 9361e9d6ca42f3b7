// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZRActionTarget.h"
#include "foundation/ui/ZRMenuDelegate.h"
#include "foundation/ui/ZqViewController.h"
#include "list/DocumentActionRules.h"
#include "platform/store/FetchRequest.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class DocumentListDestinationManager;
class DocumentSchema;
class ManagedObjectContext;
class QClipboard;
class QContextMenuEvent;
class QMenu;
class QMimeData;
class QSettings;
class QWidget;
class ZRDocumentArrayController;
class ZRDocumentListViewControllerPrivate;
class ZRDocumentTableCellView;
class ZRLibraryRecords;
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
class ZRDocumentListViewController : public ZqViewController, public ZRActionTarget, public ZRMenuDelegate
{
    Q_OBJECT

public:
    // Writes the copied documents to the clipboard; the pasteboard layer installs it.
    using DocumentsWriter = std::function<void(QClipboard *clipboard,
                                               const QList<DocumentSchema> &documents,
                                               const std::shared_ptr<ZRLibraryRecords> &)>;

    // The list of the library (held weakly); the settings keep the sort order and the divider and must
    // outlive the list (null: the application's settings, held by the list).
    ZRDocumentListViewController(const std::shared_ptr<ZRLibraryRecords> &library,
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

    // The data of documents dragged out of the list (their files and clipboard formats), owned by the
    // drag; the pasteboard layer installs it, and lists made before stay no drag source.
    using DocumentsDragData = std::function<QMimeData *(const QList<DocumentSchema> &documents,
                                                        const std::shared_ptr<ZRLibraryRecords> &)>;
    static void setDocumentsDragData(DocumentsDragData dragData);

    // Hands a file or web address to the desktop; the default is zqOpenURL, which refuses programs,
    // launchers and other schemes. Answers whether it was handed on.
    using UrlOpener = std::function<bool(const QUrl &url)>;
    static void setUrlOpener(UrlOpener opener);

    // Shows local files selected in the desktop's file manager; the default asks the file manager over
    // D-Bus and falls back to opening the folder of the first file.
    using FilesRevealer = std::function<void(const QList<QUrl> &files)>;
    static void setFilesRevealer(FilesRevealer revealer);

    // Commands on the documents the list acts on (the selection, or every listed document without one),
    // installed by the layers above for the lists made afterwards: the report, printing and sharing. The
    // anchor is the widget that asked, or the list's table.
    using DocumentsCommand = std::function<void(const QString &action,
                                                const QList<DocumentSchema> &documents,
                                                const std::shared_ptr<ZRLibraryRecords> &library,
                                                QWidget *anchor)>;
    static void setDocumentsCommand(const QStringList &actions, DocumentsCommand command);

    // "doShowSupportForm:" of the lists: the support form, offering the selected documents (in selection
    // order; none without a selection) for attaching. Enabled once installed.
    using SupportFormCommand = std::function<void(const QList<DocumentSchema> &selected)>;
    static void setSupportFormCommand(SupportFormCommand command);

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

    std::shared_ptr<ZRLibraryRecords> libraryRecords() const;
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

    // --- Document actions: on the selected documents (never on the whole list), each ending in one save
    // that the library's undo manager records.
    // The selected documents in selection order; empty without a selection.
    QList<DocumentSchema> selectedDocs() const;
    void doNewEntry();
    void doDuplicateEntry();
    // Confirms (with the payment date when Alt is held and payments are shown), hands out the next
    // reference numbers in selection order, then selects the next unconfirmed document.
    void doConfirm();
    void doConfirmAndPaid();
    void confirmSelectedDocuments(bool paid);
    void doUnconfirm();
    void doFlag();
    void doMenuCredit();
    void doMenuDebit();
    void doMenuDocument();
    // An undated document is paid at the start of today.
    void doMenuPaid();
    void doMenuPaidToday();
    // Trashes the unlocked selected documents, cancels their running imports and selects the next row.
    void doTrash();
    void doTrashRestore();
    // Deletes the archived documents of the selection after the user confirmed their number.
    void doTrashDeletePermanently();
    // Hand the PDFs, the original files or the source addresses to the desktop.
    void doMenuOpenFiles();
    void doMenuOpenOriginalFiles();
    void doMenuOpenOriginalSourceFiles();
    void doMenuShowOriginalSourceFiles();
    // Asks, then appends the other selected documents to the clicked one on the import queue.
    void doMergeDocuments();

    // --- Context menu
    // The row's menu, made on first use; its items send the list's actions.
    QMenu *contextMenu();
    // A right click on the row (-1: below the last one): an unselected row becomes the selection, and its
    // document the merge target.
    void prepareContextMenu(int row);
    QMenu *menuForView(QWidget *view, QContextMenuEvent *event) override;
    // Hides the items the selection does not offer and enables the others by their rules.
    void updateMenuVisibility(QMenu *menu) override;
    // The document of the last context click, while the list still shows it.
    std::optional<DocumentSchema> clickedDocument() const;
    // What the menus are judged on, read now.
    DocumentActionState actionState() const;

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
    void addDocumentActions();
    void addDocumentsCommands();
    void setupDragSource();
    void selectAndScroll(const DocumentSchema &document);
    void selectNextUnconfirmed();
    void applyToUnlockedSelection(const std::function<void(DocumentSchema &)> &change);
    void applyToSelection(const std::function<void(DocumentSchema &)> &change);
    void openFiles(bool originals);
    void endEditing();
    static bool openUrl(const QUrl &url);

    std::unique_ptr<ZRDocumentListViewControllerPrivate> d;
};
