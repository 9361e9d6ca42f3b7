// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoTextFieldPanel.h"

#include "foundation/StringWhitespace.h"
#include "foundation/ui/ZRBasicControls.h"
#include "foundation/ui/ZqTextBinding.h"

#include <QVBoxLayout>

ZRInfoTextFieldPanel::ZRInfoTextFieldPanel(Field field, QObject *parent)
    : ZRInfoPanel(parent)
    , m_field(std::move(field))
{
}

QWidget *ZRInfoTextFieldPanel::loadView()
{
    QVBoxLayout *content = nullptr;
    QWidget *panelView = makePanelView(QString::fromLatin1(m_field.headingKey), &content);
    m_textField = new ZRTextField(panelView);
    m_textField->setObjectName(QString::fromLatin1(m_field.objectName));
    content->addWidget(m_textField);
    // The field is one line: a stored text with line breaks shows them as spaces, and is stored so only
    // once the user changes it.
    const auto read = [this]() -> QVariant {
        const std::optional<DocumentSchema> shown = document();
        return shown ? QVariant(zqSingleLine(m_field.read(*shown))) : QVariant();
    };
    const auto write = [this](const QVariant &value) {
        editDocument(QString::fromLatin1(m_field.actionName),
                     [&](DocumentSchema &shown) { m_field.write(shown, value.toString()); });
    };
    m_binding = new ZqTextBinding(m_textField, {read, write});
    panelView->resize(318, panelView->sizeHint().height());
    return panelView;
}

void ZRInfoTextFieldPanel::refresh()
{
    const std::optional<DocumentSchema> shown = document();
    m_binding->refresh();
    const bool editable = shown && !shown->zqIsLocked();
    m_binding->setEditable(editable);
    // Dimmed, so that a locked document does not look editable.
    m_textField->setEnabled(editable);
}

void ZRInfoTextFieldPanel::commitEditing()
{
    m_binding->commit();
}
