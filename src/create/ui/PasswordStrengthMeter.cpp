// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ui/PasswordStrengthMeter.h"

#include "create/ZqPasswordStrength.h"
#include "foundation/ZqLocalizedString.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace
{
// Paints the bar by hand at the top of the widget and leaves the caption below it to a label in a
// layout. setStrength() changes the caption at once and starts an animation whose ticks write
// m_shown and ask for a repaint. paintEvent() takes the bar's width from m_shown but its colour
// from m_strength, the target value. Strength is a fraction of the full width.
constexpr int barHeight = 8;
}

PasswordStrengthMeter::PasswordStrengthMeter(QWidget *parent)
    : QWidget(parent)
    , m_caption(new QLabel(this))
    , m_animation(new QVariantAnimation(this))
{
    auto *layout = new QVBoxLayout(this);
    // The layout knows nothing of the painted bar, so a top margin of 8 + 4 = 12 keeps the caption
    // clear of it.
    layout->setContentsMargins(0, barHeight + 4, 0, 0);
    layout->addWidget(m_caption);
    QFont font = m_caption->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    m_caption->setFont(font);
    // The rating appears with the first typed character; the line is kept so that nothing below moves.
    m_caption->setMinimumHeight(m_caption->fontMetrics().height());
    m_animation->setDuration(300);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toDouble();
        update();
    });
    setStrength(std::nullopt, std::nullopt);
}

void PasswordStrengthMeter::setStrength(std::optional<double> rated, const std::optional<QString> &errorText)
{
    const double strength = rated.value_or(0);
    const ZqPasswordStrengthLevel level = zqPasswordStrengthLevel(strength);
    const QColor colour =
        errorText ? zqPasswordStrengthColor(ZqPasswordStrengthLevel::weak) : zqPasswordStrengthColor(level);
    if (errorText)
        m_caption->setText(*errorText);
    else if (rated)
        m_caption->setText(zqLocalized(zqPasswordStrengthLabelKey(level)));
    else
        m_caption->clear();
    QPalette captionPalette = m_caption->palette();
    captionPalette.setColor(QPalette::WindowText, colour);
    m_caption->setPalette(captionPalette);
    // Starting from m_shown lets a change during a running animation go on from the drawn width:
    // at 0.3 on the way to 0.5, a new strength of 0.8 runs from 0.3 to 0.8. An equal strength
    // leaves the animation alone.
    if (strength != m_strength) {
        m_animation->stop();
        m_animation->setStartValue(m_shown);
        m_animation->setEndValue(strength);
        m_animation->start();
    }
    m_strength = strength;
}

QString PasswordStrengthMeter::caption() const
{
    return m_caption->text();
}

void PasswordStrengthMeter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor track(Qt::gray);
    track.setAlphaF(0.2f);
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(0, 0, width(), barHeight), 4, 4);
    // At 0 only the track is drawn. A widget 200 wide with m_shown at 0.25 gets a bar of 50.
    if (m_shown > 0) {
        painter.setBrush(zqPasswordStrengthColor(zqPasswordStrengthLevel(m_strength)));
        painter.drawRoundedRect(QRectF(0, 0, width() * m_shown, barHeight), 4, 4);
    }
}
