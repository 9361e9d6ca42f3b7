// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QRect>

class ZRTreeActionsProvider;
struct ZqNotification;

// Shows the settings popover of a contact, category or tag row next to the row's action button, as a
// popup that closes when the user clicks elsewhere, and closes it when the tree scrolls. Acts on
// zq_showTreeItemPopover: with a node (and, under "sender" and "rect", the widget and rectangle of the
// button) it shows that node's popover, reusing an open one; without object it closes the open one.
// Each view controller showing the tree owns one. Main thread.
class ZRTreeItemPopover : public QObject
{
    Q_OBJECT

public:
    explicit ZRTreeItemPopover(ZRTreeActionsProvider &provider, QObject *parent = nullptr);
    ~ZRTreeItemPopover() override;

    // The popup shown, or kept after a request whose node had no content; none after closing.
    QFrame *currentPopover() const { return qobject_cast<QFrame *>(m_currentPopover.data()); }

    // Handles the request after the current event.
    void handleShowTreeItemPopover(const ZqNotification &notification);

    // The rectangle next to which the popover opens when the request names no button: 50 by 50, 100
    // points left of the view's right edge, vertically centred (in the view's coordinates).
    static QRect fallbackAnchor(const QRect &viewBounds);

private:
    void show(QObject *node, QWidget *sender, const QRect &senderRect);
    void close();
    bool eventFilter(QObject *watched, QEvent *event) override;

    ZRTreeActionsProvider *m_provider;
    // Held as a widget: the popup is also seen while its destructor runs.
    QPointer<QWidget> m_currentPopover;
};
