// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqLazyTextField.h"

#include "foundation/ZqLocalizedString.h"

#include <QFocusEvent>
#include <QTextBlock>
#include <QTextDocument>

// A plain text field that grows with its content and reports a change only when it loses the
// focus. Gaining the focus records the text, and losing it compares and calls the commit function
// if the text differs. Each change of the document refits the fixed height.
ZqLazyTextField::ZqLazyTextField(const QString &placeholder,
                                 std::function<void(const QString &)> onCommit,
                                 QWidget *parent)
    : QPlainTextEdit(parent)
    , m_onCommit(std::move(onCommit))
{
    setPlaceholderText(zqLocalized(placeholder));
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChanged, this, &ZqLazyTextField::fitHeight);
    fitHeight();
}

QSize ZqLazyTextField::sizeHint() const
{
    return QSize(QPlainTextEdit::sizeHint().width(), height());
}

void ZqLazyTextField::fitHeight()
{
    const int lines = std::max(1, document()->lineCount());
    const int lineHeight = fontMetrics().lineSpacing();
    const QMargins margins = contentsMargins();
    // The document margin counts above and below the text: 3 lines of 16 with a margin of 4 and no
    // contents margins give 56.
    const int frame = int(2 * document()->documentMargin());
    setFixedHeight(lines * lineHeight + frame + margins.top() + margins.bottom());
}

void ZqLazyTextField::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    m_originalText = toPlainText();
}

void ZqLazyTextField::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    const QString current = toPlainText();
    if (current != m_originalText && m_onCommit) {
        // Updated before the callback, so a further focus loss during it does not commit the same
        // text twice.
        m_originalText = current;
        m_onCommit(current);
    }
}
