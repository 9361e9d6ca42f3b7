// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoDateFieldPanel.h"

#include "detail/ui/DateTextField.h"
#include "detail/ui/ZRDateCalendarPopup.h"
#include "foundation/ZRShortDateTransformer.h"
#include "foundation/ui/ZqTextBinding.h"

#include <QVBoxLayout>

// Ties one date of the shown document to a text field and a calendar popover; the DateField passed
// in supplies the names, the reader and the writer. The field's bound date and the text binding
// share that reader and writer, so both see the same value. makeDateFieldView() has to run before
// refresh() or commitEditing(), which use the binding it creates.
ZRInfoDateFieldPanel::ZRInfoDateFieldPanel(DateField field, QObject *parent)
    : ZRInfoPanel(parent)
    , m_field(std::move(field))
{
}

QWidget *ZRInfoDateFieldPanel::makeDateFieldView()
{
    QVBoxLayout *content = nullptr;
    QWidget *panelView = makePanelView(QString::fromLatin1(m_field.headingKey), &content);
    m_dateTextField = new DateTextField(panelView);
    m_dateTextField->setObjectName(QString::fromLatin1(m_field.fieldName));
    content->addWidget(m_dateTextField);
    m_popover = new ZRDateCalendarPopup(panelView);
    m_popover->setObjectName(QString::fromLatin1(m_field.popoverName));
    m_dateTextField->setPopover(m_popover);

    const auto readDate = [this]() -> QDateTime {
        const std::optional<DocumentSchema> shown = document();
        if (!shown)
            return QDateTime();
        return m_field.read(*shown);
    };
    DateTextField::BoundDate bound;
    bound.read = readDate;
    bound.write = m_field.write;
    bound.isLocked = [this] { return isDocumentLocked(); };
    m_dateTextField->setBoundDate(std::move(bound));
    // An invalid date becomes an empty QVariant, so the binding sees "no value" instead of a
    // variant wrapping an invalid QDateTime.
    const auto read = [readDate]() -> QVariant {
        const QDateTime date = readDate();
        return date.isValid() ? QVariant(date) : QVariant();
    };
    // An empty QVariant turns into an invalid QDateTime here, so m_field.write has to cope with
    // one.
    const auto write = [this](const QVariant &value) { m_field.write(value.toDateTime()); };
    m_binding = new ZqTextBinding(m_dateTextField, {read, write}, std::make_shared<ZRShortDateTransformer>());
    panelView->resize(318, panelView->sizeHint().height());
    return panelView;
}

void ZRInfoDateFieldPanel::refresh()
{
    m_binding->refresh();
    const std::optional<DocumentSchema> shown = document();
    const bool editable = shown && !shown->zqIsLocked();
    m_binding->setEditable(editable);
    m_dateTextField->setEnabled(editable);
}

void ZRInfoDateFieldPanel::commitEditing()
{
    m_binding->commit();
}
