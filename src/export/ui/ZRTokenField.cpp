// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ui/ZRTokenField.h"

#include "export/ZRToken.h"
#include "export/ZqTemplateTokenTransformer.h"
#include "export/ui/ZRTokenChip.h"
#include "export/ui/ZRTokenPasteboard.h"
#include "foundation/ZqLogger.h"
#include "foundation/ui/ZqFlowLayout.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace
{

// Edits a template of text and tokens as a row of line edits with a chip between each two. The
// private class keeps the template in two lists, texts and tokens, and the widgets are made from
// them: typing writes straight into texts, while anything that adds or removes a token changes the
// lists and then calls rebuild(). Paste and drop both go through insertFromMimeData(). Edits by
// the user end in reportEdit(), which emits templateEdited() only when the serialised template
// differs from the last one known.
ZRTokenPointer tokenOf(const QVariant &element)
{
    return element.metaType() == QMetaType::fromType<ZRTokenPointer>() ? element.value<ZRTokenPointer>()
                                                                       : nullptr;
}

// Where the caret ends up after pieces were inserted: the number of tokens among them, and the length
// of the text after the last one (or of all their text when they hold no token).
std::pair<int, int> caretAfter(const QVariantList &pieces)
{
    // For "ab", a token, "cd", "e" the result is {1, 3}; for "ab" alone it is {0, 2}. insertAt()
    // turns the pair into the text to focus and the caret within it.
    int tokens = 0;
    int trailing = 0;
    for (const QVariant &piece : pieces) {
        if (tokenOf(piece)) {
            ++tokens;
            trailing = 0;
        } else {
            trailing += int(piece.toString().size());
        }
    }
    return {tokens, trailing};
}

} // namespace

// After rebuild() the widgets match the lists by index: edits[i] shows texts[i], chips[i] shows
// tokens[i], and chip i stands between edits i and i + 1. Between a change to the lists and the
// next rebuild() the widgets are out of date.
class ZRTokenFieldPrivate
{
public:
    explicit ZRTokenFieldPrivate(ZRTokenField *field)
        : q(field)
    {
    }

    // The template as a text before each token and one after the last: texts.size() == tokens.size() + 1.
    void assign(const QVariantList &elements)
    {
        // Strings that follow each other are joined, and each token opens a new, empty text. "a",
        // "b", T gives the texts "ab" and "" and the one token T. Elements that are neither token
        // nor string are dropped.
        texts = {QString()};
        tokens.clear();
        for (const QVariant &element : elements) {
            if (const ZRTokenPointer token = tokenOf(element)) {
                tokens.append(token);
                texts.append(QString());
            } else if (element.typeId() == QMetaType::QString) {
                texts.last() += element.toString();
            }
        }
    }

    // The tokens first..last and the texts between them; all of it, outer texts included, without range.
    QVariantList elements(qsizetype first = -1, qsizetype last = -1) const
    {
        const bool whole = first < 0;
        if (whole) {
            first = 0;
            last = tokens.size() - 1;
        }
        // Empty texts are left out, so an empty template gives an empty list; storedTemplate()
        // relies on that.
        QVariantList out;
        const auto addText = [&out](const QString &text) {
            if (!text.isEmpty())
                out.append(text);
        };
        if (whole)
            addText(texts.at(0));
        // With texts "a", "-", "b" around T0 and T1, the whole is "a", T0, "-", T1, "b". The range
        // 0 to 1 is T0, "-", T1, and the range 1 to 1 is T1 alone.
        for (qsizetype i = first; i <= last; ++i) {
            out.append(QVariant::fromValue(tokens.at(i)));
            if (i < last || whole)
                addText(texts.at(i + 1));
        }
        return out;
    }

    // Replaces all widgets and drops the chip selection, so pointers to edits or chips taken
    // before the call are stale afterwards. Without focusEdit the focus is given to none of the
    // new pieces.
    void rebuild(int focusEdit = -1, int caret = 0)
    {
        // The old pieces may be running the event that led here: they go later.
        while (QLayoutItem *item = flow->takeAt(0)) {
            if (QWidget *widget = item->widget()) {
                // This has to come before hide(): an edit that loses the focus emits
                // editingFinished(), which would call reportEdit() in the middle of the rebuild.
                widget->disconnect(q);
                widget->removeEventFilter(q);
                widget->hide();
                widget->deleteLater();
            }
            // takeAt() hands the layout item over to the caller; deleting it does not delete the
            // widget.
            delete item;
        }
        edits.clear();
        chips.clear();
        for (qsizetype i = 0; i < texts.size(); ++i) {
            auto *edit = new QLineEdit(texts.at(i), q);
            edit->setObjectName(u"tokenFieldText"_s);
            edit->setFrame(false);
            edit->setReadOnly(readOnly);
            // Drops on a text are left to the field, whose dropEvent() can insert tokens as well
            // as text.
            edit->setAcceptDrops(false);
            edit->setContextMenuPolicy(Qt::NoContextMenu);
            edit->setStyleSheet(u"QLineEdit { background: transparent; padding: 0; }"_s);
            edit->installEventFilter(q);
            // The index captured below stays right because whatever changes the number of texts
            // goes through rebuild(), which replaces this edit and its connections.
            const int index = int(i);
            QObject::connect(edit, &QLineEdit::textEdited, q, [this, index, edit](const QString &text) {
                texts[index] = text;
                fitWidth(edit, index);
            });
            // Typing updates texts at each key but is reported only here, on Return or when the
            // focus leaves.
            QObject::connect(edit, &QLineEdit::editingFinished, q, [this] { reportEdit(); });
            fitWidth(edit, index);
            flow->addWidget(edit);
            // Shown now, not on the layout's later turn: the caret and the focus go to the new pieces.
            edit->show();
            edits.append(edit);
            if (i < tokens.size()) {
                // A read-only field passes true for palette, so its chips show plain titles and
                // have no option menu.
                auto *chip = new ZRTokenChip(tokens.at(i), readOnly, q);
                QObject::connect(chip, &ZRTokenChip::optionChosen, q, [this] { reportEdit(); });
                QObject::connect(
                    chip,
                    &ZRTokenChip::clickedWithModifiers,
                    q,
                    [this, index](Qt::KeyboardModifiers modifiers) { chipClicked(index, modifiers); });
                flow->addWidget(chip);
                chip->show();
                chips.append(chip);
            }
        }
        clearSelection();
        if (focusEdit >= 0 && focusEdit < edits.size()) {
            edits.at(focusEdit)->setFocus();
            edits.at(focusEdit)->setCursorPosition(caret);
        }
    }

    void fitWidth(QLineEdit *edit, qsizetype index) const
    {
        // The last text stays wide enough to click into, so that typing after the last token is easy.
        const int least = index == texts.size() - 1 && !readOnly ? 40 : 4;
        // An empty last text gets 40 pixels in an editable field, any other empty text gets 6, and
        // a text 50 pixels wide gets 56.
        edit->setFixedWidth(std::max(least, edit->fontMetrics().horizontalAdvance(edit->text()) + 6));
    }

    void reportEdit()
    {
        const QString stored = q->storedTemplate();
        if (stored == lastReported)
            return;
        // Noted before the signal, so that a second call with the same template, such as the focus
        // leaving after an insertion, stays silent.
        lastReported = stored;
        Q_EMIT q->templateEdited(stored);
    }

    void clearSelection()
    {
        all = false;
        firstSelected = lastSelected = anchor = -1;
        applySelection();
    }

    void applySelection()
    {
        for (qsizetype i = 0; i < chips.size(); ++i)
            chips.at(i)->setChecked(all || (firstSelected >= 0 && i >= firstSelected && i <= lastSelected));
    }

    bool hasChipSelection() const { return all || firstSelected >= 0; }

    void chipClicked(int index, Qt::KeyboardModifiers modifiers)
    {
        // A plain click selects one chip and sets the anchor; a click on the only selected chip
        // clears it. Shift spans from the anchor, which stays put: a click on 1 and a Shift click
        // on 3 select 1 to 3, and a further Shift click on 0 selects 0 to 1.
        all = false;
        if (modifiers.testFlag(Qt::ShiftModifier) && anchor >= 0) {
            firstSelected = std::min(anchor, index);
            lastSelected = std::max(anchor, index);
        } else if (firstSelected == index && lastSelected == index) {
            firstSelected = lastSelected = anchor = -1;
        } else {
            firstSelected = lastSelected = anchor = index;
        }
        applySelection();
        // The keys for the selection (Delete, the clipboard) arrive through the text after the chip.
        if (index + 1 < edits.size())
            edits.at(index + 1)->setFocus();
    }

    int focusedEdit() const
    {
        for (qsizetype i = 0; i < edits.size(); ++i)
            if (edits.at(i)->hasFocus())
                return int(i);
        return -1;
    }

    // Replaces the characters from..to of text `index` with the pieces and reports the edit.
    void insertAt(int index, int from, int to, const QVariantList &pieces)
    {
        // The new template is put together as one list and goes through assign(), which joins
        // neighbouring strings and so restores one text between tokens.
        QVariantList rebuilt;
        for (qsizetype i = 0; i < index; ++i) {
            rebuilt.append(texts.at(i));
            rebuilt.append(QVariant::fromValue(tokens.at(i)));
        }
        rebuilt.append(texts.at(index).left(from));
        rebuilt.append(pieces);
        rebuilt.append(texts.at(index).mid(to));
        for (qsizetype i = index; i < tokens.size(); ++i) {
            rebuilt.append(QVariant::fromValue(tokens.at(i)));
            rebuilt.append(texts.at(i + 1));
        }
        const auto [insertedTokens, trailing] = caretAfter(pieces);
        assign(rebuilt);
        // Replacing characters 1 to 3 of "abcd" with a token gives the texts "a" and "d", with the
        // caret at 0 in the second. Replacing them with "xy" gives "axyd" and the caret at 1 + 2 =
        // 3.
        rebuild(index + insertedTokens, insertedTokens == 0 ? from + trailing : trailing);
        reportEdit();
    }

    // Removes the chips first..last and the texts between them; the texts around them join.
    void removeChips(int first, int last, bool report = true)
    {
        // The caret belongs where the two texts meet, so the length is taken before they are
        // joined.
        const int caret = int(texts.at(first).size());
        texts[first] += texts.at(last + 1);
        // One text goes for each token removed, which keeps one more text than tokens. Removing
        // chips 0 to 1 from the texts "a", "b", "c", "d" joins "a" and "c", erases two entries and
        // leaves "ac" and "d" around the third token.
        texts.erase(texts.begin() + first + 1, texts.begin() + last + 2);
        tokens.erase(tokens.begin() + first, tokens.begin() + last + 1);
        rebuild(first, caret);
        if (report)
            reportEdit();
    }

    // Removes what the clipboard commands take; true when something was selected.
    bool removeSelection()
    {
        // The order, everything, then chips, then marked text, is that of selectedElements(), so
        // that cut() removes exactly what copy() took.
        if (all) {
            assign({});
            rebuild(0, 0);
            reportEdit();
            return true;
        }
        if (firstSelected >= 0) {
            removeChips(firstSelected, lastSelected);
            return true;
        }
        const int index = focusedEdit();
        if (index < 0 || !edits.at(index)->hasSelectedText())
            return false;
        QLineEdit *edit = edits.at(index);
        edit->del();
        // The template is serialised from texts and not from the widgets, so the list must hold
        // the new text before the report.
        texts[index] = edit->text();
        fitWidth(edit, index);
        reportEdit();
        return true;
    }

    // True means the key is used up; false lets the line edit handle it in its usual way. The
    // commands return true even when a read-only field ignores them, so that the edit's own cut or
    // paste does not run instead.
    bool handleKey(int index, QKeyEvent *event)
    {
        QLineEdit *edit = edits.at(index);
        if (event->matches(QKeySequence::Copy)) {
            q->copy();
            return true;
        }
        if (event->matches(QKeySequence::Cut)) {
            if (!readOnly)
                q->cut();
            return true;
        }
        if (event->matches(QKeySequence::Paste)) {
            if (!readOnly)
                q->paste();
            return true;
        }
        if (event->matches(QKeySequence::SelectAll)) {
            q->selectAll();
            return true;
        }
        const bool plainCaret = !edit->hasSelectedText();
        switch (event->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete: {
            if (readOnly)
                return false;
            // Selected chips come first, wherever the caret stands: a click on a chip puts the
            // focus into the text after it, and Backspace there must remove the selection.
            if (hasChipSelection())
                return removeSelection();
            const bool back = event->key() == Qt::Key_Backspace;
            // At the start of text i the piece to the left is chip i - 1. The first text has none,
            // so the key goes on to the edit.
            if (plainCaret && back && edit->cursorPosition() == 0 && index > 0) {
                removeChips(index - 1, index - 1);
                return true;
            }
            // At the end of text i the piece to the right is chip i; the last text has no chip
            // after it.
            if (plainCaret && !back && edit->cursorPosition() == edit->text().size()
                && index < tokens.size()) {
                removeChips(index, index);
                return true;
            }
            return false;
        }
        case Qt::Key_Left:
            // The caret steps over the chip into the neighbouring text. An empty text is both at
            // its start and at its end, so the arrows also pass between adjacent chips.
            if (plainCaret && edit->cursorPosition() == 0 && index > 0) {
                edits.at(index - 1)->setFocus();
                edits.at(index - 1)->end(false);
                return true;
            }
            break;
        case Qt::Key_Right:
            if (plainCaret && edit->cursorPosition() == edit->text().size() && index + 1 < edits.size()) {
                edits.at(index + 1)->setFocus();
                edits.at(index + 1)->home(false);
                return true;
            }
            break;
        default:
            break;
        }
        // A key that carries text ends the chip selection without removing the chips, and then
        // goes to the edit. Shift alone carries none, so the selection lasts while the user holds
        // it to extend the range.
        if (hasChipSelection() && !event->text().isEmpty())
            clearSelection();
        return false;
    }

    ZRTokenField *q;
    // Set by the field's constructor before its first rebuild(), which uses it without a check.
    ZqFlowLayout *flow = nullptr;
    // Starts with one empty text, so that even an empty template has an edit to type into.
    QStringList texts{QString()};
    QList<ZRTokenPointer> tokens;
    QList<QLineEdit *> edits;
    QList<ZRTokenChip *> chips;
    bool readOnly = false;
    // Separate from the chip range because it also takes in the texts before the first and after
    // the last chip, which a range leaves out.
    bool all = false;
    int anchor = -1;
    // This and lastSelected are both -1 or both valid chip indexes, with the first not above the
    // last.
    int firstSelected = -1;
    int lastSelected = -1;
    QString lastReported;
};

ZRTokenField::ZRTokenField(QWidget *parent)
    : QFrame(parent)
    , d(std::make_unique<ZRTokenFieldPrivate>(this))
{
    setObjectName(u"tokenField"_s);
    setFrameShape(QFrame::StyledPanel);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setAcceptDrops(true);
    setCursor(Qt::IBeamCursor);
    d->flow = new ZqFlowLayout(this, 2);
    d->flow->setAlignment(Qt::AlignLeft);
    d->flow->setContentsMargins(4, 3, 4, 3);
    d->rebuild();
}

ZRTokenField::~ZRTokenField() = default;

QString ZRTokenField::storedTemplate() const
{
    const QVariantList elements = d->elements();
    // An empty template is stored as an empty string, which setStoredTemplate() accepts without
    // decoding it.
    return elements.isEmpty() ? QString() : ZRToken::zqSerialize(elements);
}

bool ZRTokenField::setStoredTemplate(const QString &stored)
{
    QVariantList elements;
    bool decoded = true;
    if (!stored.isEmpty()) {
        const QVariant value = ZqTemplateTokenTransformer().transformedValue(stored);
        // A value that is not a list means the string could not be decoded. The field is then
        // emptied and the caller gets false.
        decoded = value.typeId() == QMetaType::QVariantList;
        if (decoded)
            elements = value.toList();
        else
            zqLogWarning(u"#template a stored template could not be shown"_s);
    }
    setTemplateElements(elements);
    return decoded;
}

QVariantList ZRTokenField::templateElements() const
{
    return d->elements();
}

void ZRTokenField::setTemplateElements(const QVariantList &elements)
{
    d->assign(elements);
    // Taken after assign(), since it serialises the new lists, and from them rather than from the
    // caller's string: a template that was only loaded is then not reported as an edit when the
    // focus leaves, even if it was written differently.
    d->lastReported = storedTemplate();
    d->rebuild();
}

bool ZRTokenField::isReadOnly() const
{
    return d->readOnly;
}

void ZRTokenField::setReadOnly(bool readOnly)
{
    if (d->readOnly == readOnly)
        return;
    d->readOnly = readOnly;
    setAcceptDrops(!readOnly);
    setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
    // Edits and chips take the mode when they are made, so they have to be made again.
    d->rebuild();
}

QVariantList ZRTokenField::selectedElements() const
{
    if (d->all)
        return d->elements();
    if (d->firstSelected >= 0)
        return d->elements(d->firstSelected, d->lastSelected);
    const int index = d->focusedEdit();
    if (index >= 0 && d->edits.at(index)->hasSelectedText())
        return {d->edits.at(index)->selectedText()};
    return {};
}

void ZRTokenField::selectAll()
{
    d->all = true;
    d->applySelection();
    const int index = d->focusedEdit();
    if (index >= 0)
        d->edits.at(index)->deselect();
}

void ZRTokenField::copy()
{
    const QVariantList pieces = selectedElements();
    // With nothing selected the clipboard keeps what it held.
    if (!pieces.isEmpty())
        QGuiApplication::clipboard()->setMimeData(zrTokenMimeData(pieces));
}

void ZRTokenField::cut()
{
    copy();
    if (!d->readOnly)
        d->removeSelection();
}

void ZRTokenField::paste()
{
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData())
        insertFromMimeData(*data);
}

bool ZRTokenField::insertFromMimeData(const QMimeData &data)
{
    if (d->readOnly)
        return false;
    QVariantList pieces;
    // The token format is tried before plain text, because data can offer both and the text alone
    // would lose the tokens.
    if (data.hasFormat(QString::fromLatin1(zrTokenInfoType))) {
        // Refused tokens are not replaced by their plain text: the paste changes nothing.
        const std::optional<QVariantList> tokens = zrTokensFromMimeData(data);
        if (!tokens)
            return false;
        pieces = *tokens;
    } else if (data.hasText()) {
        pieces = {data.text()};
    }
    if (pieces.isEmpty())
        return false;
    if (d->all) {
        // Only the lists are emptied here; the old widgets stay until insertAt() rebuilds them,
        // and it reads nothing from them.
        d->assign({});
        d->insertAt(0, 0, 0, pieces);
        return true;
    }
    if (d->firstSelected >= 0) {
        const int at = d->firstSelected;
        const int caret = int(d->texts.at(at).size());
        // Removed without a report, so that replacing chips reaches listeners as one edit, sent by
        // insertAt(). With "ab" and "cd" around the selected chips the text becomes "abcd" and the
        // pieces go in at 2.
        d->removeChips(d->firstSelected, d->lastSelected, false);
        d->insertAt(at, caret, caret, pieces);
        return true;
    }
    int index = d->focusedEdit();
    int from = 0;
    int to = 0;
    // Without a focused text the pieces go to the end of the template.
    if (index < 0) {
        index = int(d->edits.size()) - 1;
        from = to = int(d->texts.at(index).size());
    } else {
        QLineEdit *edit = d->edits.at(index);
        from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        to = edit->hasSelectedText() ? edit->selectionEnd() : from;
    }
    d->insertAt(index, from, to, pieces);
    return true;
}

QList<ZRTokenChip *> ZRTokenField::chips() const
{
    return d->chips;
}

bool ZRTokenField::eventFilter(QObject *watched, QEvent *event)
{
    // Edits already replaced by rebuild() and objects that are no line edit give -1 and get the
    // default treatment.
    const int index = int(d->edits.indexOf(qobject_cast<QLineEdit *>(watched)));
    if (index < 0)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The field's own commands win over the window's menu shortcuts while a text has the focus.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)
            || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::SelectAll)) {
            // Accepting this event makes Qt send the key as an ordinary KeyPress instead of firing
            // a shortcut; handleKey() then runs the command.
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
        return d->handleKey(index, static_cast<QKeyEvent *>(event));
    case QEvent::MouseButtonPress:
        // Only a press in a text ends the chip selection. The focus that chipClicked() moves there
        // comes without a press, so it leaves the selection standing.
        if (d->hasChipSelection())
            d->clearSelection();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void ZRTokenField::mousePressEvent(QMouseEvent *event)
{
    d->clearSelection();
    // There is always a last edit, as rebuild() makes at least one. A click on the blank part of
    // the field thus puts the caret at the end of the template.
    QLineEdit *last = d->edits.constLast();
    last->setFocus();
    last->end(false);
    QFrame::mousePressEvent(event);
}

void ZRTokenField::dragEnterEvent(QDragEnterEvent *event)
{
    if (!d->readOnly
        && (event->mimeData()->hasFormat(QString::fromLatin1(zrTokenInfoType))
            || event->mimeData()->hasText()))
        event->acceptProposedAction();
}

void ZRTokenField::dragMoveEvent(QDragMoveEvent *event)
{
    if (!d->readOnly)
        event->acceptProposedAction();
}

void ZRTokenField::dropEvent(QDropEvent *event)
{
    const QPoint at = event->position().toPoint();
    // Where the drop hits neither text nor chip, it lands at the end of the last text.
    int index = int(d->edits.size()) - 1;
    int caret = int(d->texts.at(index).size());
    QWidget *target = childAt(at);
    if (auto *edit = qobject_cast<QLineEdit *>(target); edit && d->edits.contains(edit)) {
        index = int(d->edits.indexOf(edit));
        // The position is in the field's coordinates and has to be mapped into the edit's to find
        // the character.
        caret = edit->cursorPositionAt(edit->mapFrom(this, at));
    } else if (auto *chip = qobject_cast<ZRTokenChip *>(target); chip && d->chips.contains(chip)) {
        // A drop on chip i goes right after it, to the start of text i + 1.
        index = int(d->chips.indexOf(chip)) + 1;
        caret = 0;
    }
    // insertFromMimeData() finds its place by focus and caret, so both are set first. Setting the
    // caret also clears marked text in that edit, which would otherwise be replaced.
    d->edits.at(index)->setFocus();
    d->edits.at(index)->setCursorPosition(caret);
    if (insertFromMimeData(*event->mimeData()))
        event->acceptProposedAction();
}
