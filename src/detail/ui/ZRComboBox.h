// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/ZqSafeArrayController.h"

#include <QComboBox>
#include <QPointer>
#include <QStringList>

#include <optional>

class QCompleter;
class QStringListModel;

// An editable combo box over the titles of a library's record list (contacts, categories). While the
// user types, its list shows the titles holding the typed text anywhere (case and accents ignored) and
// the text is completed inline with the first title that begins with it, keeping the characters in the
// case they were typed. When editing ends it hands the text to its owner, who decides what to assign.
// Main thread.
class ZRComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ZRComboBox(QWidget *parent = nullptr);

    // The record list; none lists and completes nothing.
    void setArrayController(ZqSafeArrayController *controller);

    ZqSafeArrayController *arrayController() const { return m_arrayController; }

    // Shows the current record's title (empty for none) and forgets what was typed.
    void setShownTitle(const QString &title);

    // The titles the list shows for what was typed: all when nothing was, in the list's order.
    QStringList filteredItems() const;

    // The text as the user typed it, kept across completions.
    const QString &partialString() const { return m_partialString; }

    // The completion of the typed text: the typed characters followed by the rest of the first title
    // that begins with them; none when no title does (then the field keeps the typed text).
    std::optional<QString> completedString(const QString &typed);

Q_SIGNALS:
    // Editing ended (Return, leaving the field, or an item chosen), with the field's text.
    void textCommitted(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList titles() const;
    void textEdited(const QString &text);
    void reloadList();

    QPointer<ZqSafeArrayController> m_arrayController;
    QString m_partialString;
    // Length of the text without its selected completion, to tell typing from deleting.
    qsizetype m_typedLength = 0;
    QStringListModel *m_listModel = nullptr;
    QCompleter *m_completer = nullptr;
};
