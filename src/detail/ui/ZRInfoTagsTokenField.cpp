// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoTagsTokenField.h"

#include "foundation/ui/ZqFlowLayout.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Draws a list of titles as buttons in a wrapping layout, with a line for typing at the end. User
// actions leave m_tokens alone: commitTyping() and removeToken() only emit the wished list, and
// the owner answers with setTokens(), which makes the chips anew. Each rebuild ends in
// updateHeight(), which a resize calls too, since the width decides how many lines the chips take.
constexpr int typingWidth = 120;
constexpr int smallestHeight = 32;

} // namespace

ZRInfoTagsTokenField::ZRInfoTagsTokenField(QWidget *parent)
    : QFrame(parent)
    , m_flow(new ZqFlowLayout(this, 4))
    , m_typing(new QLineEdit(this))
    , m_completionModel(new QStringListModel(this))
    , m_completer(new QCompleter(m_completionModel, this))
{
    setFrameShape(QFrame::StyledPanel);
    m_flow->setContentsMargins(4, 4, 4, 4);
    m_flow->setAlignment(Qt::AlignLeft);
    m_typing->setObjectName(u"tagsTypingLine"_s);
    m_typing->setFrame(false);
    m_typing->setMinimumWidth(typingWidth);
    // m_completions has already chosen the matches. A second filter by the completer,
    // case-sensitive by default, would drop "Tax" for a typed "ta".
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setWidget(m_typing);
    connect(m_completer,
            qOverload<const QString &>(&QCompleter::activated),
            this,
            [this](const QString &title) {
                m_typing->setText(title);
                commitTyping();
            });
    // textEdited comes only from the user's typing, so the setText() and clear() calls in this
    // class do not lead back here.
    connect(m_typing, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.endsWith(u','))
            commitTyping();
        else
            updateCompletions(text);
    });
    connect(m_typing, &QLineEdit::returnPressed, this, &ZRInfoTagsTokenField::commitTyping);
    m_flow->addWidget(m_typing);
}

void ZRInfoTagsTokenField::setTokens(const QStringList &tokens)
{
    if (tokens == m_tokens)
        return;
    m_tokens = tokens;
    rebuildChips();
}

void ZRInfoTagsTokenField::setReadOnly(bool readOnly)
{
    // The chips are made again because their text carries the close mark only while the field is
    // editable.
    m_readOnly = readOnly;
    m_typing->setReadOnly(readOnly);
    m_typing->setVisible(!readOnly);
    rebuildChips();
}

void ZRInfoTagsTokenField::commitTyping()
{
    QString title = m_typing->text().trimmed();
    // One closing comma goes, then the blanks before it: " Tax ," becomes "Tax ,", "Tax " and at
    // last "Tax".
    if (title.endsWith(u','))
        title.chop(1);
    title = title.trimmed();
    // Cleared before the signal, so the line is already empty when the owner refreshes the field.
    m_typing->clear();
    if (title.isEmpty() || m_readOnly)
        return;
    Q_EMIT tokensEdited(m_tokens + QStringList{title});
}

void ZRInfoTagsTokenField::removeToken(int index)
{
    if (m_readOnly || index < 0 || index >= m_tokens.size())
        return;
    QStringList kept = m_tokens;
    kept.removeAt(index);
    Q_EMIT tokensEdited(kept);
}

void ZRInfoTagsTokenField::rebuildChips()
{
    // takeAt() hands over the layout item but not its widget. A rebuild can start inside a chip's
    // own clicked() signal, through removeToken() and the owner's setTokens(), so the chip is
    // deleted later and not under its running handler. The typing line loses only its item and is
    // added again after the chips.
    while (QLayoutItem *item = m_flow->takeAt(0)) {
        if (item->widget() && item->widget() != m_typing)
            item->widget()->deleteLater();
        delete item;
    }
    for (int index = 0; index < m_tokens.size(); ++index) {
        auto *chip = new QToolButton(this);
        chip->setObjectName(u"tagChip"_s);
        chip->setText(m_readOnly ? m_tokens[index] : m_tokens[index] + u"  \u00d7"_s);
        chip->setToolButtonStyle(Qt::ToolButtonTextOnly);
        chip->setAutoRaise(false);
        chip->setStyleSheet(u"QToolButton { border: 1px solid palette(mid); border-radius: 9px;"
                            " padding: 1px 8px; background: palette(button); }"_s);
        // The index stays right because each change of m_tokens makes all chips anew.
        connect(chip, &QToolButton::clicked, this, [this, index] { removeToken(index); });
        m_flow->addWidget(chip);
    }
    m_flow->addWidget(m_typing);
    updateHeight();
}

void ZRInfoTagsTokenField::updateHeight()
{
    // The lines the chips need at the current width, never less than one line of typing.
    const int needed = std::max(smallestHeight, m_flow->heightForWidth(width()));
    // Ends the loop through resizeEvent(): setFixedHeight() resizes the field, which calls this
    // method again, and that pass finds the height already right.
    if (needed == height() && minimumHeight() == needed)
        return;
    setFixedHeight(needed);
    Q_EMIT heightChanged();
}

void ZRInfoTagsTokenField::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    updateHeight();
}

void ZRInfoTagsTokenField::updateCompletions(const QString &prefix)
{
    // An empty line offers nothing; passing an empty prefix on would match each title.
    const QStringList completions =
        m_completions && !prefix.isEmpty() ? m_completions(prefix) : QStringList();
    m_completionModel->setStringList(completions);
    if (completions.isEmpty())
        m_completer->popup()->hide();
    else
        m_completer->complete();
}
