// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QToolButton>

class QAbstractScrollArea;

// The button over the top-right corner of the pages that collapses the info sidebar and brings it back.
// It is checked while the sidebar is collapsed (the split view sets that) and stays in the corner of the
// host's viewport, left of its scroll bar, above whatever else covers the pages. Main thread.
class ZRSidebarToggle : public QToolButton
{
    Q_OBJECT

public:
    explicit ZRSidebarToggle(QAbstractScrollArea *host);

    // Back into the corner and to the top; the host calls it when its pages move or it is resized.
    void place();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Held apart from the host: its events still arrive while the host is being destroyed.
    QPointer<QWidget> m_viewport;
};
