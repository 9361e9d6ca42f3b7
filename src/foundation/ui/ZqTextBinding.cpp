// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqTextBinding.h"

#include "foundation/ZRValueTransformer.h"

#include <QEvent>
#include <QLineEdit>
#include <QTextEdit>

// Keeps a text field and a value in step by remembering the text last shown, m_shownText.
// refresh() reads the value, transforms it and sets both that text and the field; commit()
// compares the field with it, reverses the transformation, writes and refreshes again. A line edit
// triggers commit() by its signal, a text view by the event filter.
ZqTextBinding::ZqTextBinding(QWidget *field,
                             Accessors accessors,
                             std::shared_ptr<const ZRValueTransformer> transformer)
    : QObject(field)
    , m_accessors(std::move(accessors))
    , m_transformer(std::move(transformer))
{
}

ZqTextBinding::ZqTextBinding(QLineEdit *field,
                             Accessors accessors,
                             std::shared_ptr<const ZRValueTransformer> transformer)
    : ZqTextBinding(static_cast<QWidget *>(field), std::move(accessors), std::move(transformer))
{
    // Set before refresh(), which reaches the field only through this pointer.
    m_lineEdit = field;
    connect(field, &QLineEdit::editingFinished, this, &ZqTextBinding::commit);
    refresh();
}

ZqTextBinding::ZqTextBinding(QTextEdit *field,
                             Accessors accessors,
                             std::shared_ptr<const ZRValueTransformer> transformer)
    : ZqTextBinding(static_cast<QWidget *>(field), std::move(accessors), std::move(transformer))
{
    m_textEdit = field;
    // A text view has no editing-finished signal: leaving it ends the edit.
    field->installEventFilter(this);
    refresh();
}

void ZqTextBinding::refresh()
{
    if (isBeingEdited())
        return;
    // Without a reader the value is an invalid variant, which shows as empty text unless the
    // transformer makes something of it.
    const QVariant value = m_accessors.read ? m_accessors.read() : QVariant();
    const QVariant shown = m_transformer ? m_transformer->transformedValue(value) : value;
    m_shownText = shown.isValid() ? shown.toString() : QString();
    setFieldText(m_shownText);
}

void ZqTextBinding::setEditable(bool editable)
{
    if (m_lineEdit)
        m_lineEdit->setReadOnly(!editable);
    if (m_textEdit)
        m_textEdit->setReadOnly(!editable);
}

void ZqTextBinding::commit()
{
    const QString typed = fieldText();
    // After a write m_shownText equals the typed text or its refreshed form, so a second commit,
    // say on leaving the field after Return, stops here.
    if (typed == m_shownText || !m_accessors.write)
        return;
    // A text the field's validator refuses stays in the field, unstored, for the user to mend.
    if (m_lineEdit && !m_lineEdit->hasAcceptableInput())
        return;
    if ((m_lineEdit && m_lineEdit->isReadOnly()) || (m_textEdit && m_textEdit->isReadOnly()))
        return setFieldText(m_shownText);
    QVariant value = typed;
    if (m_transformer) {
        // Only an empty optional counts as a refusal; one that holds an invalid variant is still
        // written.
        const std::optional<QVariant> reversed = m_transformer->allowsReverseTransformation()
                                                     ? m_transformer->reverseTransformedValue(typed)
                                                     : std::nullopt;
        if (!reversed)
            return setFieldText(m_shownText);
        value = *reversed;
    }
    // Recorded before the write: if the writer causes a refresh(), the field no longer counts as
    // being edited and can take the new value. The refresh() below then shows the stored form, for
    // instance "7" after "007" if the value is kept as a number.
    m_shownText = typed;
    m_accessors.write(value);
    refresh();
}

bool ZqTextBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textEdit && event->type() == QEvent::FocusOut)
        commit();
    return QObject::eventFilter(watched, event);
}

QString ZqTextBinding::fieldText() const
{
    if (m_lineEdit)
        return m_lineEdit->text();
    if (m_textEdit)
        return m_textEdit->toPlainText();
    return {};
}

void ZqTextBinding::setFieldText(const QString &text)
{
    // Setting equal text again would still move the cursor and clear the undo history.
    if (m_lineEdit && m_lineEdit->text() != text)
        m_lineEdit->setText(text);
    if (m_textEdit && m_textEdit->toPlainText() != text)
        m_textEdit->setPlainText(text);
}

bool ZqTextBinding::isBeingEdited() const
{
    // Focus alone is not editing: a focused field whose text is still the shown one follows the
    // value.
    if (m_lineEdit)
        return m_lineEdit->hasFocus() && m_lineEdit->text() != m_shownText;
    if (m_textEdit)
        return m_textEdit->hasFocus() && m_textEdit->toPlainText() != m_shownText;
    return false;
}
