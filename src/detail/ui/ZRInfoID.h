// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoPanel.h"

class QLabel;
class QToolButton;

// The identifier panel: the document's uid in a framed, selectable row with a button that copies it; with
// the "Debug" default (the panel list says so) also when the document was created and last updated.
class ZRInfoID : public ZRInfoPanel
{
    Q_OBJECT
public:
    using ZRInfoPanel::ZRInfoPanel;

    QLabel *uidLabel() const { return m_uid; }

    QToolButton *copyButton() const { return m_copy; }

    // Puts the whole uid (the empty text without one) on the clipboard.
    void copyIdentifier();

    // Whether the creation and update lines show; set before the panel is shown.
    void setShowsDates(bool shows) { m_showsDates = shows; }

    QLabel *datesLabel() const { return m_dates; }

protected:
    QWidget *loadView() override;
    void refresh() override;

private:
    QLabel *m_uid = nullptr;
    QToolButton *m_copy = nullptr;
    QLabel *m_dates = nullptr;
    bool m_showsDates = false;
};
