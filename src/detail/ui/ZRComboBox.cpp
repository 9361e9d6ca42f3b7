// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRComboBox.h"

#include "detail/ui/ZRTitleMatching.h"
#include "model/ZqSafeArrayController.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

using namespace Qt::StringLiterals;

namespace
{

// Completes typed titles inline and shows the matching ones in a popup list. Each edit by the user
// enters textEdited, which tells typing from deleting by length, updates m_partialString and has
// reloadList refill both the completer's model and the combo box's own items. The completed part
// stays selected, so the next key typed replaces it. Return, leaving the field or choosing an item
// emits textCommitted; no record is changed here.
constexpr int visibleItems = 20;

} // namespace

ZRComboBox::ZRComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_listModel(new QStringListModel(this))
    , m_completer(new QCompleter(m_listModel, this))
{
    // Comes first because it creates the line edit that the rest of the constructor uses.
    setEditable(true);
    // The items mirror the library's titles, so Return must not add the typed text to them.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(visibleItems);
    // The combo box's own completer would complete case-sensitively against its items.
    setCompleter(nullptr);
    // The model already holds the filtered titles. Filtering again by prefix would drop those that
    // hold the text only in the middle.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setMaxVisibleItems(visibleItems);
    m_completer->setWidget(lineEdit());
    connect(m_completer,
            qOverload<const QString &>(&QCompleter::activated),
            this,
            [this](const QString &title) {
                lineEdit()->setText(title);
                Q_EMIT textCommitted(title);
            });
    // QLineEdit emits textEdited for the user's edits only, so the setText calls in this class do
    // not start another completion.
    connect(lineEdit(), &QLineEdit::textEdited, this, &ZRComboBox::textEdited);
    // The completer's own filter hides the list on Return without a word to the field; this one runs
    // first, as the later one installed.
    m_completer->popup()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::returnPressed, m_completer->popup(), &QWidget::hide);
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Showing the list moves the focus to it: that ends no editing.
        if (!m_completer->popup()->isVisible())
            Q_EMIT textCommitted(currentText());
    });
    connect(this, &QComboBox::textActivated, this, &ZRComboBox::textCommitted);
}

bool ZRComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_completer->popup() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QModelIndex chosen = m_completer->popup()->currentIndex();
            // With no row selected the field keeps its text, inline completion included, and that
            // text is committed.
            if (chosen.isValid())
                lineEdit()->setText(chosen.data().toString());
            m_completer->popup()->hide();
            Q_EMIT textCommitted(currentText());
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void ZRComboBox::setArrayController(ZqSafeArrayController *controller)
{
    m_arrayController = controller;
    reloadList();
}

void ZRComboBox::setShownTitle(const QString &title)
{
    // Cleared before the reload so that all titles are listed; otherwise findText could miss the
    // title because the old text filtered it out.
    m_partialString.clear();
    reloadList();
    setCurrentIndex(findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Set after the index, which puts its own item's text, or none for -1, into the field. A title
    // absent from the list is thus still shown.
    setEditText(title);
    m_typedLength = title.size();
}

QStringList ZRComboBox::titles() const
{
    return m_arrayController ? zrRecordTitles(*m_arrayController) : QStringList();
}

QStringList ZRComboBox::filteredItems() const
{
    if (m_partialString.isEmpty())
        return titles();
    return zrTitlesMatching(titles(), ZRTitleMatch::contains, m_partialString);
}

std::optional<QString> ZRComboBox::completedString(const QString &typed)
{
    // The stored text keeps the case of the characters typed earlier while the field shows a title.
    if (m_partialString.isEmpty() || m_partialString.size() >= typed.size())
        m_partialString = typed;
    else
        m_partialString += typed.mid(m_partialString.size());
    reloadList();
    const QStringList matches = zrTitlesMatching(titles(), ZRTitleMatch::beginsWith, typed);
    // The first match must also start with the typed characters themselves, case aside, because
    // the next step cuts the title by position.
    if (matches.isEmpty() || !matches.first().toLower().startsWith(m_partialString.toLower()))
        return std::nullopt;
    // For "ber" and the title "Berlin Office" this gives "berlin Office": the user's case, then
    // the title's remainder.
    return m_partialString + matches.first().mid(m_partialString.size());
}

void ZRComboBox::textEdited(const QString &text)
{
    // An equal length counts as deleting. After "be" was completed to "berlin" the stored length
    // is 2; Backspace removes the selected "rlin" and leaves "be", again 2, so the completion does
    // not come straight back. Typing "r" instead gives 3 and completes.
    const bool deleted = text.size() <= m_typedLength;
    m_typedLength = text.size();
    if (deleted || text.isEmpty()) {
        m_partialString = text;
        reloadList();
    } else if (const std::optional<QString> completed = completedString(text)) {
        lineEdit()->setText(*completed);
        lineEdit()->setSelection(int(text.size()), int(completed->size() - text.size()));
    }
    if (!text.isEmpty() && !m_listModel->stringList().isEmpty())
        m_completer->complete();
    else
        m_completer->popup()->hide();
}

void ZRComboBox::reloadList()
{
    const QStringList items = filteredItems();
    m_listModel->setStringList(items);
    // Refilling the items must not touch what the user is typing.
    const QString text = lineEdit()->text();
    // This is -1 when nothing is selected, and then no selection is restored below.
    const int start = lineEdit()->selectionStart();
    const int length = lineEdit()->selectionLength();
    // Emptying and refilling the items changes the current index, which must not reach listeners
    // as a choice. The earlier blocking state is put back at the end, so a caller's own block
    // survives.
    const bool blocked = blockSignals(true);
    clear();
    addItems(items);
    // Adding items to an empty combo box makes the first one current; this undoes it before the
    // text is restored.
    setCurrentIndex(-1);
    lineEdit()->setText(text);
    if (start >= 0)
        lineEdit()->setSelection(start, length);
    blockSignals(blocked);
}
