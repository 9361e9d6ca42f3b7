// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QFrame>

// The orange box below the password fields: a warning sign, the warning that a lost password cannot be
// recovered, and a link to the page that explains the encryption. Its minimum height is what its
// wrapped text needs at its present width, since a window's layout asks only for minimum sizes and
// would otherwise squeeze the text to one clipped line. Main thread only.
class PasswordWarningBox : public QFrame
{
    Q_OBJECT

public:
    explicit PasswordWarningBox(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The width a layout last gave the shown box; 0 before its first placement.
    int m_placedWidth = 0;
};
