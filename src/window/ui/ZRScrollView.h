// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>

class QAbstractScrollArea;
class QTimer;

// Watches the scrolling of the source tree and closes the node popover 0.15 s after the last movement, so
// that the popover does not stay behind pointing at a row that has moved. A child of the scroll area.
class ZRScrollView : public QObject
{
    Q_OBJECT

public:
    static constexpr int closeDelayMs = 150;

    explicit ZRScrollView(QAbstractScrollArea *area);
    ~ZRScrollView() override;

    // Each movement pushes the pending close back.
    void scrollViewDidScroll();

    // Posts zq_showTreeItemPopover without object, which closes an open popover; hops to the main thread
    // when called elsewhere.
    void closePopoverAfterScrollDebounce();

private:
    QTimer *m_timer;
};
