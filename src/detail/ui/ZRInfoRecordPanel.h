// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoPanel.h"

#include <functional>
#include <optional>

class ZRComboBox;
class ZqSafeArrayController;

// A panel of one heading and one combo box that picks or types the record (contact, category) the
// document names; a typed title finds the live record of that title or makes one. The box lists the
// library's live, non-archived records and is dimmed while the document is locked.
class ZRInfoRecordPanel : public ZRInfoPanel
{
    Q_OBJECT
public:
    ZRComboBox *comboBox() const { return m_comboBox; }

    // Applies the typed text to the document: trimmed of blanks, a title assigns its record, an empty
    // text clears the document's record. Nothing for a locked document.
    void doSetValue(const QString &text);

protected:
    struct Record {
        const char *headingKey;
        const char *objectName;
        const char *actionName;
        ZqSafeArrayController *(ZRLibraryRecords::*list)();
        std::function<std::optional<QString>(const DocumentSchema &document)> title;
        // The title is trimmed; an empty one clears.
        std::function<void(DocumentSchema &document, const QString &title)> assign;
    };

    ZRInfoRecordPanel(Record record, QObject *parent);

    QWidget *loadView() override;
    void refresh() override;
    void addRepresentedObjectObservers() override;
    void removeRepresentedObjectObservers() override;

private:
    Record m_record;
    ZRComboBox *m_comboBox = nullptr;
    QMetaObject::Connection m_recordChanges;
};
