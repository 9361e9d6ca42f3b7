// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewControllerBase.h"
#include "model/DocumentSchema.h"

#include <QColor>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;
class ZRLibraryRecords;

// Base of the sidebar's panels: one panel edits one aspect of the document its stack shows. The
// represented object is the document's uid, resolved in the main context of the panel's library; the
// panel fills its controls in refresh(), which runs for every new represented object and every change
// of the document in that context. Edits go through editDocument(). Lives only until the sidebar's next
// rebuild. Main thread only.
class ZRInfoPanel : public ZqViewControllerBase
{
    Q_OBJECT
public:
    explicit ZRInfoPanel(QObject *parent = nullptr);
    ~ZRInfoPanel() override;

    std::shared_ptr<ZRLibraryRecords> libraryRecords() const;

    // The shown document; none without a represented uid, a library with a main context or a live record.
    std::optional<DocumentSchema> document() const;

    bool isDocumentLocked() const;

    // One edit of the shown document as one undoable step under the action name, saved at once. Nothing
    // happens for a locked document. Returns whether the edit ran.
    bool editDocument(const QString &actionName, const std::function<void(DocumentSchema &document)> &edit);

public Q_SLOTS:
    // The PDF view reports the kind of found value under the pointer ("ident", "date", or empty when it
    // left) with its highlight colour; panels showing that kind of value tint their field.
    virtual void setValueHighlight(const QString &name, const QColor &colour);

protected:
    // Shows the document (or nothing) in the panel's controls.
    virtual void refresh() = 0;

    // Writes what the user is still typing into the shown document; runs before the panel lets it go.
    virtual void commitEditing() {}

    // The panel's view: a column with 20 points of margin on either side, the heading first when given.
    QWidget *makePanelView(const QString &headingKey, QVBoxLayout **content);
    // Gives the view the height its contents ask for; the stack moves the panels below.
    void fitHeight();

    void addRepresentedObjectObservers() override;
    void removeRepresentedObjectObservers() override;

private:
    QMetaObject::Connection m_representedChanges;
    QMetaObject::Connection m_documentChanges;
};
