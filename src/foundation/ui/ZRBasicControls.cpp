// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRBasicControls.h"

#include <QFocusEvent>

ZRTextField::ZRTextField(QWidget *parent)
    : QLineEdit(parent)
{
    // QLineEdit emits this on Return and on focus loss.
    connect(this, &QLineEdit::editingFinished, this, &ZRTextField::normalise);
}

void ZRTextField::focusInEvent(QFocusEvent *event)
{
    // Each hook may be empty and is then skipped.
    if (m_delegate.willBecomeFirstResponder)
        m_delegate.willBecomeFirstResponder(this);
    QLineEdit::focusInEvent(event);
    if (m_delegate.didBecomeFirstResponder)
        m_delegate.didBecomeFirstResponder(this);
}

void ZRTextField::focusOutEvent(QFocusEvent *event)
{
    if (m_delegate.willResignFirstResponder)
        m_delegate.willResignFirstResponder(this);
    // The base handler may emit editingFinished and so run normalise(); didResignFirstResponder
    // therefore sees the normalised text, willResignFirstResponder the text as typed.
    QLineEdit::focusOutEvent(event);
    if (m_delegate.didResignFirstResponder)
        m_delegate.didResignFirstResponder(this);
}

void ZRTextField::normalise()
{
    // Both directions are needed, as the text makes a round trip.
    if (!m_transformer || !m_transformer->reverseTransformed || !m_transformer->transformed)
        return;
    // Text that yields no value is left as typed.
    if (const std::optional<QVariant> value = m_transformer->reverseTransformed(text()))
        setText(m_transformer->transformed(*value));
}
