// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoPanel.h"

class QLabel;
class QToolButton;

// The identifier panel: the document's uid in a framed, selectable row with a button that copies it; with
// the "Debug" default also when the document was created and last updated.
class ZRInfoID : public ZRInfoPanel
{
    Q_OBJECT
public:
    using ZRInfoPanel::ZRInfoPanel;

    QLabel *uidLabel() const { return m_uid; }

    QToolButton *copyButton() const { return m_copy; }

    // Puts the whole uid (the empty text without one) on the clipboard.
    void copyIdentifier();

protected:
    QWidget *loadView() override;
    void refresh() override;

private:
    QLabel *m_uid = nullptr;
    QToolButton *m_copy = nullptr;
    QLabel *m_dates = nullptr;
};
