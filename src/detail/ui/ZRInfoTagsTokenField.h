// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QStringList>

#include <functional>

class QCompleter;
class QLineEdit;
class QStringListModel;
class ZqFlowLayout;

// The tags as chips that wrap over lines, followed by a line for typing a new tag with completion.
// Return or a comma ends a token; a chip's close mark removes it. Each change the user makes is told
// with the whole list. The field grows with its lines and the panel stack moves what lies below.
// Main thread.
class ZRInfoTagsTokenField : public QFrame
{
    Q_OBJECT

public:
    // The completions for a typed prefix.
    using Completions = std::function<QStringList(const QString &prefix)>;

    explicit ZRInfoTagsTokenField(QWidget *parent = nullptr);

    QStringList tokens() const { return m_tokens; }

    // Shows the tokens; tells nobody.
    void setTokens(const QStringList &tokens);

    void setCompletions(Completions completions) { m_completions = std::move(completions); }

    void setReadOnly(bool readOnly);

    QLineEdit *typingLine() const { return m_typing; }

    // Ends the token being typed, as Return does.
    void commitTyping();
    void removeToken(int index);

Q_SIGNALS:
    void tokensEdited(const QStringList &tokens);
    // The field took the height its lines need; the panel follows.
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateHeight();
    void rebuildChips();
    void updateCompletions(const QString &prefix);

    QStringList m_tokens;
    Completions m_completions;
    ZqFlowLayout *m_flow = nullptr;
    QLineEdit *m_typing = nullptr;
    QStringListModel *m_completionModel = nullptr;
    QCompleter *m_completer = nullptr;
    bool m_readOnly = false;
};
