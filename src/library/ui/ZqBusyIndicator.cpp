// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ui/ZqBusyIndicator.h"

#include <QPainter>

namespace
{

// Draws the spinner as one stroke per spoke and turns it by changing which spoke is most opaque.
// The timer runs from the show event to the hide event; each tick moves m_phase on by one,
// wrapping at the spoke count, and asks for a repaint.
constexpr int spokes = 12;
constexpr int naturalSize = 32;

} // namespace

ZqBusyIndicator::ZqBusyIndicator(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Twelve steps of 80 ms make one turn in 0.96 seconds.
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % spokes;
        update();
    });
}

QSize ZqBusyIndicator::sizeHint() const
{
    const int side = qRound(naturalSize * m_scale);
    return {side, side};
}

void ZqBusyIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void ZqBusyIndicator::hideEvent(QHideEvent *event)
{
    // A hidden indicator costs nothing.
    m_timer.stop();
    QWidget::hideEvent(event);
}

void ZqBusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setWidthF(std::max(1.5, side / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    QColor color = pen.color();
    for (int i = 0; i < spokes; ++i) {
        // Adding spokes keeps the remainder from going negative: at phase 2, spoke 5 has age (2 -
        // 5 + 12) % 12 = 9 and an opacity of about 0.39. Age 0 gives 1.0, age 11 gives 0.25.
        const int age = (m_phase - i + spokes) % spokes;
        color.setAlphaF(1.0 - 0.75 * age / (spokes - 1));
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / spokes);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        painter.restore();
    }
}
