// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoRecordPanel.h"

#include "detail/ui/ZRComboBox.h"
#include "library/ZRLibraryRecords.h"
#include "model/ZqSafeArrayController.h"

#include <QLineEdit>
#include <QVBoxLayout>

// Binds one combo box to one record of the document through the callbacks in m_record. loadView()
// builds the box, a committed text passes through doSetValue() into an edit of the document, and
// refresh() puts the document's own title and lock state back into the box. The two observer
// methods hand the box the library's list and take it away again.
ZRInfoRecordPanel::ZRInfoRecordPanel(Record record, QObject *parent)
    : ZRInfoPanel(parent)
    , m_record(std::move(record))
{
}

QWidget *ZRInfoRecordPanel::loadView()
{
    QVBoxLayout *content = nullptr;
    QWidget *panelView = makePanelView(QString::fromLatin1(m_record.headingKey), &content);
    m_comboBox = new ZRComboBox(panelView);
    m_comboBox->setObjectName(QString::fromLatin1(m_record.objectName));
    content->addWidget(m_comboBox);
    connect(m_comboBox, &ZRComboBox::textCommitted, this, &ZRInfoRecordPanel::doSetValue);
    panelView->resize(318, panelView->sizeHint().height());
    return panelView;
}

void ZRInfoRecordPanel::doSetValue(const QString &text)
{
    const QString title = text.trimmed();
    const std::optional<DocumentSchema> shown = document();
    // An unchanged title makes no edit: " Acme " on a document whose record is "Acme" returns
    // here. A document without a record counts as having the empty title, so committing an empty
    // box on it also changes nothing.
    if (!shown || title == m_record.title(*shown).value_or(QString()))
        return;
    editDocument(QString::fromLatin1(m_record.actionName),
                 [&](DocumentSchema &edited) { m_record.assign(edited, title); });
    // A locked document keeps its record: the box shows it again.
    refresh();
}

void ZRInfoRecordPanel::refresh()
{
    const std::optional<DocumentSchema> shown = document();
    m_comboBox->setShownTitle(shown ? m_record.title(*shown).value_or(QString()) : QString());
    m_comboBox->setEnabled(shown && !shown->zqIsLocked());
}

void ZRInfoRecordPanel::addRepresentedObjectObservers()
{
    ZRInfoPanel::addRepresentedObjectObservers();
    const std::shared_ptr<ZRLibraryRecords> owner = libraryRecords();
    if (!isViewLoaded())
        return;
    // The list is a pointer to a member function, called on the open library; without a library
    // the box gets a null controller.
    ZqSafeArrayController *records = owner ? (owner.get()->*m_record.list)() : nullptr;
    m_comboBox->setArrayController(records);
    if (!records)
        return;
    // A renamed record shows its new title, unless the user is typing in the box just now.
    m_recordChanges = connect(records, &QAbstractItemModel::dataChanged, this, [this] {
        if (!m_comboBox->lineEdit()->hasFocus())
            refresh();
    });
}

void ZRInfoRecordPanel::removeRepresentedObjectObservers()
{
    ZRInfoPanel::removeRepresentedObjectObservers();
    // The list outlives a change of document, so a connection left in place would add one more
    // refresh each time the observers are installed.
    disconnect(m_recordChanges);
    if (isViewLoaded())
        m_comboBox->setArrayController(nullptr);
}
