// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoNotes.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZqTextBinding.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{

// Lays out the notes heading and text view and ties the panel's height to the laid-out text.
// Changes of text, cursor position or size call fitPanelHeight(), which fixes the text view's
// height and resizes its parent; refresh() calls it too, after refreshing the binding. Edits reach
// the record through the binding and editDocument(), and commitEditing() hands over pending text.
constexpr int headingHeight = 36;
constexpr int bottomMargin = 8;
constexpr int textPadding = 8;
constexpr int smallestTextArea = 41;

} // namespace

ZRInfoNotesTextView::ZRInfoNotesTextView(QWidget *parent)
    : ZRTextView(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Pasted or dropped text loses its formatting, as the notes are stored as a plain string.
    setAcceptRichText(false);
    connect(this, &QTextEdit::textChanged, this, &ZRInfoNotesTextView::fitPanelHeight);
    connect(this, &QTextEdit::cursorPositionChanged, this, &ZRInfoNotesTextView::fitPanelHeight);
}

int ZRInfoNotesTextView::panelHeightForTextHeight(int textHeight)
{
    // A text height of 0 gives max(41, 8) + 36 + 8 = 85, and 100 gives 108 + 44 = 152. The minimum
    // area holds up to a text height of 33.
    return std::max(smallestTextArea, textHeight + textPadding) + headingHeight + bottomMargin;
}

void ZRInfoNotesTextView::fitPanelHeight()
{
    QWidget *panelView = parentWidget();
    if (!panelView)
        return;
    // The height depends on where lines wrap, so the viewport's current width is set before the
    // size is read.
    document()->setTextWidth(viewport()->width());
    const int textHeight = int(std::ceil(document()->documentLayout()->documentSize().height()));
    const int panelHeight = panelHeightForTextHeight(textHeight);
    // Takes the heading and margin off again to get the text area alone: 152 - 44 = 108.
    setFixedHeight(panelHeight - headingHeight - bottomMargin);
    // Resizing only on a difference lets the call from resizeEvent() settle instead of setting off
    // another round.
    if (panelView->height() != panelHeight)
        panelView->resize(panelView->width(), panelHeight);
}

void ZRInfoNotesTextView::resizeEvent(QResizeEvent *event)
{
    ZRTextView::resizeEvent(event);
    fitPanelHeight();
}

QWidget *ZRInfoNotes::loadView()
{
    auto *panelView = new QWidget;
    auto *column = new QVBoxLayout(panelView);
    column->setContentsMargins(20, 0, 20, bottomMargin);
    column->setSpacing(0);
    auto *heading = new QLabel(zqLocalized(QStringLiteral("info.notes")), panelView);
    heading->setFixedHeight(headingHeight);
    heading->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    column->addWidget(heading);
    m_textView = new ZRInfoNotesTextView(panelView);
    m_textView->setObjectName(QStringLiteral("notesView"));
    m_textView->setTag(textViewTag);
    column->addWidget(m_textView);
    column->addStretch();
    m_binding =
        new ZqTextBinding(m_textView,
                          {[this] { return document() ? QVariant(document()->notes()) : QVariant(); },
                           [this](const QVariant &value) {
                               editDocument(QStringLiteral("Change Notes"),
                                            [&](DocumentSchema &shown) { shown.setNotes(value.toString()); });
                           }});
    panelView->resize(318, ZRInfoNotesTextView::panelHeightForTextHeight(0));
    return panelView;
}

void ZRInfoNotes::refresh()
{
    m_binding->refresh();
    const bool editable = document() && !isDocumentLocked();
    m_binding->setEditable(editable);
    m_textView->setEnabled(editable);
    m_textView->fitPanelHeight();
}

void ZRInfoNotes::commitEditing()
{
    m_binding->commit();
}
