// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoPanel.h"
#include "foundation/ui/ZRTextView.h"

class ZqTextBinding;

// The notes text view: it has no scroller of its own, and the panel around it grows and shrinks with the
// laid-out text at every change, selection change and layout.
class ZRInfoNotesTextView : public ZRTextView
{
    Q_OBJECT
public:
    explicit ZRInfoNotesTextView(QWidget *parent = nullptr);

    // The panel's height for a text of that laid-out height: a text area of at least 41 points plus 8,
    // the heading's 36 and the bottom margin's 8; never below 85.
    static int panelHeightForTextHeight(int textHeight);

    void fitPanelHeight();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// The notes panel: the document's free-text notes in a text view that keeps its focus tag (200) so that
// the list gives the focus back to it when the user steps to the next document.
class ZRInfoNotes : public ZRInfoPanel
{
    Q_OBJECT
public:
    static constexpr int textViewTag = 200;

    using ZRInfoPanel::ZRInfoPanel;

    ZRInfoNotesTextView *textView() const { return m_textView; }

protected:
    QWidget *loadView() override;
    void refresh() override;
    void commitEditing() override;

private:
    ZRInfoNotesTextView *m_textView = nullptr;
    ZqTextBinding *m_binding = nullptr;
};
