// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoPanel.h"

#include "detail/ui/ZRValueHighlights.h"
#include "foundation/ZRUndoManager.h"
#include "foundation/ZqLocalizedString.h"
#include "library/ZRLibraryRecords.h"
#include "model/CoreDataContext.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ObjectsDidChangeEvent.h"

#include <QLabel>
#include <QVBoxLayout>

namespace
{

// Ties a panel to the record whose uid is its represented object. Once the view is loaded, a new
// uid calls refresh(), and so does a context change that lists the record as updated or refreshed.
// document() looks the record up anew at each call, and editDocument() wraps a change in an undo
// group when there is an undo manager, then saves the context.
bool namesDocument(const ObjectsDidChangeEvent &event, const ManagedObject *document)
{
    for (const ChangeSet &changes : event.changeSets) {
        for (const ObjectChange &change : changes.updated) {
            if (change.object == document)
                return true;
        }
        if (changes.refreshed.contains(document))
            return true;
    }
    return false;
}

} // namespace

ZRInfoPanel::ZRInfoPanel(QObject *parent)
    : ZqViewControllerBase(parent)
{
    m_representedChanges = connect(this, &ZqViewControllerBase::representedObjectChanged, this, [this] {
        // refresh() works on controls that loadView() creates, so it is skipped until the view
        // exists.
        if (isViewLoaded())
            refresh();
    });
    // The page beside the sidebar names the kind of value under the pointer; the panel showing it lights up.
    connect(&ZRValueHighlights::shared(),
            &ZRValueHighlights::valueHighlightsChanged,
            this,
            [this](const QString &name, const QColor &colour, const QColor &, const QString &) {
                setValueHighlight(name, colour);
            });
}

ZRInfoPanel::~ZRInfoPanel()
{
    // The base's teardown clears the represented object after this class is gone: refresh() must not run.
    disconnect(m_representedChanges);
    disconnect(m_documentChanges);
}

std::shared_ptr<ZRLibraryRecords> ZRInfoPanel::libraryRecords() const
{
    return zrLibraryRecords(library());
}

std::optional<DocumentSchema> ZRInfoPanel::document() const
{
    const QString uid = representedObject().toString();
    const std::shared_ptr<ZRLibraryRecords> owner = libraryRecords();
    // The order matters: the library has to be known before its context is asked for.
    if (uid.isEmpty() || !owner || !owner->moc())
        return std::nullopt;
    return zqGetRecord<DocumentSchema>(owner->moc().get(), uid);
}

bool ZRInfoPanel::isDocumentLocked() const
{
    const std::optional<DocumentSchema> shown = document();
    return shown && shown->zqIsLocked();
}

bool ZRInfoPanel::editDocument(const QString &actionName,
                               const std::function<void(DocumentSchema &document)> &edit)
{
    std::optional<DocumentSchema> shown = document();
    // Checked before the undo group opens, so a refused edit leaves no empty step behind.
    if (!shown || shown->zqIsLocked())
        return false;
    // The context comes from the record itself, so undo and save act on the one that holds it.
    ManagedObjectContext &context = *shown->object()->context();
    ZRUndoManager *undo = context.undoManager();
    // A context without an undo manager still gets the edit and the save, only without an undoable
    // step.
    if (undo)
        undo->beginUndoGrouping();
    edit(*shown);
    if (undo) {
        undo->setActionName(zqLocalized(actionName));
        undo->endUndoGrouping();
    }
    zqSaveAndHandleError(context);
    // True means that the edit ran; it says nothing about the outcome of the save.
    return true;
}

void ZRInfoPanel::setValueHighlight(const QString &, const QColor &) {}

// The caller receives the column through content and adds its own widgets below the heading; an
// empty key leaves the heading out.
QWidget *ZRInfoPanel::makePanelView(const QString &headingKey, QVBoxLayout **content)
{
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(20, 8, 20, 8);
    column->setSpacing(4);
    if (!headingKey.isEmpty()) {
        auto *heading = new QLabel(zqLocalized(headingKey), view);
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
        column->addWidget(heading);
    }
    *content = column;
    return view;
}

void ZRInfoPanel::fitHeight()
{
    if (!isViewLoaded())
        return;
    QWidget *panelView = view();
    // The width stays as it is; only the height follows the size hint.
    panelView->resize(panelView->width(), panelView->sizeHint().height());
}

void ZRInfoPanel::addRepresentedObjectObservers()
{
    const std::optional<DocumentSchema> shown = document();
    if (!shown)
        return;
    // Drops the earlier connection, so the panel follows one record at a time and a repeated call
    // does not refresh twice for each change.
    disconnect(m_documentChanges);
    const ManagedObject *record = shown->object();
    m_documentChanges = connect(record->context(),
                                &ManagedObjectContext::objectsDidChange,
                                this,
                                [this, record](const ObjectsDidChangeEvent &event) {
                                    // The captured record pointer is only compared with the
                                    // objects in the event, not dereferenced.
                                    if (isViewLoaded() && namesDocument(event, record))
                                        refresh();
                                });
}

void ZRInfoPanel::removeRepresentedObjectObservers()
{
    // Disconnected before the commit, so that the edit and save made by commitEditing() do not
    // call refresh() through this connection.
    disconnect(m_documentChanges);
    if (isViewLoaded())
        commitEditing();
}
