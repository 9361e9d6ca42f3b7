// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRTextEditingTarget.h"

#include "foundation/ZqActionNames.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace
{

// Lets one object answer cut, copy, paste and select all for three unrelated kinds of text widget.
// forWidget() finds or makes the target, validateAction() decides from a fresh snapshot of the
// widget's state and the clipboard, and performAction() forwards the command to the widget's own
// slot. The target stores no text state, so nothing has to be kept in step while the user types.
bool clipboardHasText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// What the commands need to know of a text widget, whichever of the three kinds it is.
struct TextState {
    bool hasSelection = false;
    bool hasText = false;
    bool editable = false;
    bool copyable = true;
};

TextState stateOf(QWidget *widget)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        // A password field never hands its text to the clipboard.
        return {line->hasSelectedText(),
                !line->text().isEmpty(),
                !line->isReadOnly(),
                line->echoMode() == QLineEdit::Normal};
    }
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return {text->textCursor().hasSelection(), !text->document()->isEmpty(), !text->isReadOnly(), true};
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return {plain->textCursor().hasSelection(),
                !plain->document()->isEmpty(),
                !plain->isReadOnly(),
                true};
    // For any other widget the default state has no selection, no text and no editing, which
    // refuses all four commands.
    return {};
}

// The three editor classes share no base class that declares these slots, hence a template. An
// unknown action falls through without effect.
template <typename Editor> void perform(Editor *editor, const QString &action)
{
    if (action == ZqAction::cut)
        editor->cut();
    else if (action == ZqAction::copy)
        editor->copy();
    else if (action == ZqAction::paste)
        editor->paste();
    else if (action == ZqAction::selectAll)
        editor->selectAll();
}

} // namespace

ZRTextEditingTarget::ZRTextEditingTarget(QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
}

ZRTextEditingTarget *ZRTextEditingTarget::forWidget(QWidget *widget)
{
    if (!qobject_cast<QLineEdit *>(widget) && !qobject_cast<QTextEdit *>(widget)
        && !qobject_cast<QPlainTextEdit *>(widget))
        return nullptr;
    // Looking among the direct children first keeps one target for each widget, however often it
    // is asked for.
    if (auto *target = widget->findChild<ZRTextEditingTarget *>(QString(), Qt::FindDirectChildrenOnly))
        return target;
    // The widget becomes the parent and deletes the target with itself, so callers must not delete
    // it.
    return new ZRTextEditingTarget(widget);
}

bool ZRTextEditingTarget::respondsToAction(const QString &action) const
{
    return action == ZqAction::cut || action == ZqAction::copy || action == ZqAction::paste
           || action == ZqAction::selectAll;
}

// Nothing is validated here; callers ask validateAction() first if they need to know whether the
// command applies.
void ZRTextEditingTarget::performAction(const QString &action, QObject *)
{
    if (auto *line = qobject_cast<QLineEdit *>(m_widget))
        perform(line, action);
    else if (auto *text = qobject_cast<QTextEdit *>(m_widget))
        perform(text, action);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(m_widget))
        perform(plain, action);
}

bool ZRTextEditingTarget::validateAction(const QString &action, QAction *)
{
    // The guarded pointer becomes null when the widget goes away.
    if (!m_widget)
        return false;
    const TextState state = stateOf(m_widget);
    // For a read-only text view with selected text, cut and paste are refused while copy and
    // select all are allowed.
    if (action == ZqAction::cut)
        return state.hasSelection && state.editable && state.copyable;
    if (action == ZqAction::copy)
        return state.hasSelection && state.copyable;
    if (action == ZqAction::paste)
        return state.editable && clipboardHasText();
    if (action == ZqAction::selectAll)
        return state.hasText;
    return false;
}
