// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRIBANTextField.h"

#include "content/ZRReceiptParserBank.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QValidator>

namespace
{

// An entry that is not yet an IBAN is intermediate, never invalid: the user must be able to go on typing.
class IBANValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        return ZRIBANTextField::isValidObject(input) ? Acceptable : Intermediate;
    }
};

} // namespace

ZRIBANTextField::ZRIBANTextField(QWidget *parent)
    : ZRTextField(parent)
{
    setValidator(new IBANValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (hasAcceptableInput())
            markRefused(false);
    });
}

void ZRIBANTextField::markRefused(bool refused)
{
    if (property("refused").toBool() == refused)
        return;
    setProperty("refused", refused);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, refused ? QColor(0xc0, 0x1c, 0x28) : QPalette().color(QPalette::Text));
    setPalette(colours);
}

bool ZRIBANTextField::isValidObject(const QString &text)
{
    return text.trimmed().isEmpty() || ZRReceiptParserBank().validateIBAN(text);
}

void ZRIBANTextField::focusInEvent(QFocusEvent *event)
{
    m_oldPlaceholderString = placeholderText();
    // Coming back to a refused text is the same editing, not a new one.
    if (hasAcceptableInput())
        m_textAtFocusIn = text();
    ZRTextField::focusInEvent(event);
}

void ZRIBANTextField::focusOutEvent(QFocusEvent *event)
{
    ZRTextField::focusOutEvent(event);
    if (m_oldPlaceholderString)
        setPlaceholderText(*m_oldPlaceholderString);
    // A refused text keeps the field in editing. The window losing its activation, or a menu opening, is
    // no end of editing: the field keeps its text and gets the focus back with its window.
    const Qt::FocusReason reason = event->reason();
    if (!hasAcceptableInput())
        markRefused(true);
    if (hasAcceptableInput() || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
        || !isEnabled() || isReadOnly() || !isVisible())
        return;
    const QPointer<ZRIBANTextField> guard(this);
    QTimer::singleShot(0, this, [guard] {
        if (guard && guard->isVisible() && guard->isEnabled() && !guard->hasAcceptableInput())
            guard->setFocus(Qt::OtherFocusReason);
    });
}

void ZRIBANTextField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !hasAcceptableInput()) {
        setText(m_textAtFocusIn);
        markRefused(false);
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !hasAcceptableInput())
        markRefused(true);
    ZRTextField::keyPressEvent(event);
}
