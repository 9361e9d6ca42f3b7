// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>

// An indeterminate, spinning progress indicator: twelve spokes whose brightness runs round while the
// widget is visible. scale sets its size (1.0 is 32 pixels). Main thread.
class ZqBusyIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit ZqBusyIndicator(double scale = 1.0, QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // The spoke drawn brightest; advances with the timer.
    int phase() const { return m_phase; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double m_scale;
    int m_phase = 0;
    QTimer m_timer;
};
