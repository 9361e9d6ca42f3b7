// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/FlatButton.h"

#include "foundation/TimeIntervalExtensions.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace
{

// Rounded to the nearest whole number, halves away from zero.
double rounded(double value)
{
    return std::round(value);
}

QImage tinted(const QImage &mask, const QColor &color)
{
    QImage result(mask.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(0, 0, mask);
    // SourceIn keeps the mask's alpha and takes the colour from the fill, so the image's own
    // colours do not matter. A translucent colour thins the result further.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

} // namespace

FlatButton::FlatButton(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    // Moves then arrive only while a button is held, which is all mouseMoveEvent() needs.
    setMouseTracking(false);
    // Shown colours start empty: the first property change or state change applies them.
    applyTitle();
    applyImages();
}

FlatButton::~FlatButton() = default;

void FlatButton::setMomentary(bool momentary)
{
    m_momentary = momentary;
    applyStateColors(m_on);
}

void FlatButton::setGlowRadius(double radius)
{
    m_glowRadius = radius;
    applyStateColors(m_on);
}

void FlatButton::setGlowOpacity(float opacity)
{
    m_glowOpacity = opacity;
    applyStateColors(m_on);
}

void FlatButton::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

void FlatButton::setBorderWidth(double width)
{
    m_borderWidth = width;
    update();
}

void FlatButton::setBorderColor(const QColor &color)
{
    setStateColor(m_borderColor, color);
}

void FlatButton::setActiveBorderColor(const QColor &color)
{
    setStateColor(m_activeBorderColor, color);
}

void FlatButton::setButtonColor(const QColor &color)
{
    setStateColor(m_buttonColor, color);
}

void FlatButton::setActiveButtonColor(const QColor &color)
{
    setStateColor(m_activeButtonColor, color);
}

void FlatButton::setIconColor(const QColor &color)
{
    setStateColor(m_iconColor, color);
}

void FlatButton::setActiveIconColor(const QColor &color)
{
    setStateColor(m_activeIconColor, color);
}

void FlatButton::setTextColor(const QColor &color)
{
    setStateColor(m_textColor, color);
}

void FlatButton::setActiveTextColor(const QColor &color)
{
    setStateColor(m_activeTextColor, color);
}

void FlatButton::setStateColor(QColor &member, const QColor &color)
{
    member = color;
    // Changing a colour of the state not shown starts no fade, as the targets stay the same; a
    // running background, border or glow fade still jumps to its end.
    applyStateColors(m_on);
}

void FlatButton::setTitle(const QString &title)
{
    m_title = title;
    applyTitle();
}

void FlatButton::setImage(const QImage &image)
{
    m_image = image;
    applyImages();
}

void FlatButton::setAlternateImage(const QImage &image)
{
    m_alternateImage = image;
    applyImages();
}

void FlatButton::setImagePosition(ImagePosition position)
{
    m_imagePosition = position;
    arrangeTitleAndIcons();
}

void FlatButton::updateState(bool on)
{
    // Setting the same state again lets a running fade go on. No clicked() is emitted from here,
    // so a caller can mirror its model without a loop.
    if (m_on == on)
        return;
    m_on = on;
    applyStateColors(m_on);
}

QColor FlatButton::shownColor(Part part) const
{
    // The colour being faded to, not the one on screen at this moment.
    return shown(part).target;
}

bool FlatButton::isAnimating(Part part) const
{
    const QVariantAnimation *animation = shown(part).animation;
    // The animation is created by the first real fade, so it can be null.
    return animation && animation->state() == QAbstractAnimation::Running;
}

QSize FlatButton::sizeHint() const
{
    // Icon and text widths are added up whatever the image position: a 40x16 title with a 16x16
    // icon gives 80x28.
    const QSizeF text = QFontMetricsF(font()).size(Qt::TextSingleLine, m_title);
    return QSize(int(text.width() + m_iconSize.width() + 24),
                 int(std::max(text.height(), m_iconSize.height()) + 12));
}

void FlatButton::applyTitle()
{
    const QFontMetricsF metrics(font());
    m_titleSize = metrics.size(Qt::TextSingleLine, m_title);
    arrangeTitleAndIcons();
}

void FlatButton::applyImages()
{
    if (m_image.isNull())
        return;
    // Only the main image is measured; the alternate one is drawn at the same origin.
    m_iconSize = m_image.deviceIndependentSize();
    arrangeTitleAndIcons();
}

void FlatButton::arrangeTitleAndIcons()
{
    const double tw = m_titleSize.width();
    const double th = m_titleSize.height();
    const double iw = m_iconSize.width();
    const double ih = m_iconSize.height();
    const double w = width();
    const double h = height();
    // A third of the spare width. In a 100 wide button with a 16 wide icon and a 40 wide title it
    // is 44 / 3, rounded to 15: with the icon on the left, it starts at 15 and the title at 54.
    // The gap goes negative when the two do not fit.
    const double gx = rounded((w - (iw + tw)) / 3);
    const double gy = rounded((h - (ih + th)) / 3);
    switch (m_imagePosition) {
    case ImagePosition::imageLeft:
        m_iconOrigin = {gx, rounded((h - ih) / 2)};
        m_titleOrigin = {w - tw - 6, rounded((h - th) / 2)};
        break;
    case ImagePosition::imageRight:
        m_iconOrigin = {w - iw - gx, rounded((h - ih) / 2)};
        m_titleOrigin = {2, rounded((h - th) / 2)};
        break;
    case ImagePosition::imageBelow:
        m_iconOrigin = {rounded((w - iw) / 2), h - gy - ih};
        m_titleOrigin = {rounded((w - tw) / 2), 2};
        break;
    case ImagePosition::imageAbove:
        m_iconOrigin = {rounded((w - iw) / 2), gy};
        m_titleOrigin = {rounded((w - tw) / 2), h - th - 2};
        break;
    default:
        // The icon keeps the origin it had; only the title is centred.
        m_titleOrigin = {rounded((w - tw) / 2), rounded((h - th) / 2)};
        break;
    }
    update();
}

void FlatButton::cancelLayerAnimations()
{
    // The icon parts are left out: their fades are redirected by animate() from the colour reached
    // so far, while these three jump to their end first.
    for (Part part : {Part::background, Part::border, Part::glow}) {
        ShownColor &entry = shown(part);
        if (entry.animation) {
            entry.animation->stop();
            entry.current = entry.target;
        }
    }
}

void FlatButton::applyStateColors(bool on)
{
    // Must come before the animate() calls, which take the current colour as their starting point.
    cancelLayerAnimations();
    // The duration belongs to the state being entered.
    const double duration = on ? m_onAnimationDuration : m_offAnimationDuration;
    animate(Part::background, on ? m_activeButtonColor : m_buttonColor, duration);
    animate(Part::border, on ? m_activeBorderColor : m_borderColor, duration);
    // The title changes at once.
    shown(Part::title).target = shown(Part::title).current = on ? m_activeTextColor : m_textColor;
    if (!m_alternateImage.isNull()) {
        // With an alternate image the two icons cross-fade, each going transparent in the state
        // where the other is shown.
        animate(Part::icon, on ? QColor(Qt::transparent) : m_iconColor, duration);
        animate(Part::alternateIcon, on ? m_activeIconColor : QColor(Qt::transparent), duration);
    } else {
        animate(Part::icon, on ? m_activeIconColor : m_iconColor, duration);
    }
    if (m_glowRadius > 0 && m_glowOpacity > 0)
        animate(Part::glow, on ? m_activeIconColor : QColor(Qt::transparent), duration);
    update();
}

void FlatButton::animate(Part part, const QColor &color, double seconds)
{
    ShownColor &entry = shown(part);
    // Already there or on the way: a running fade is not restarted.
    if (entry.target.isValid() && entry.target == color)
        return;
    // A part without a colour so far starts at the new one, which makes from equal to color below,
    // so the first colour appears without a fade.
    const QColor from = entry.current.isValid() ? entry.current : color;
    entry.target = color;
    const int milliseconds = int(zqMillisecondsFromSeconds(seconds));
    if (milliseconds <= 0 || from == color) {
        // A fade left running would overwrite the colour set on the next line.
        if (entry.animation)
            entry.animation->stop();
        entry.current = color;
        return;
    }
    if (!entry.animation) {
        // One animation per part, kept and reused, so valueChanged is connected once. The button
        // is its parent and deletes it.
        entry.animation = new QVariantAnimation(this);
        connect(entry.animation, &QVariantAnimation::valueChanged, this, [this, part](const QVariant &value) {
            shown(part).current = value.value<QColor>();
            update();
        });
    }
    // start() does nothing on a running animation, so it has to be stopped for the new fade to
    // begin at its start value.
    entry.animation->stop();
    entry.animation->setDuration(milliseconds);
    entry.animation->setStartValue(from);
    entry.animation->setEndValue(color);
    entry.animation->start();
}

void FlatButton::flip()
{
    m_on = !m_on;
    applyStateColors(m_on);
}

void FlatButton::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        // Hands the press on to the parent widget.
        event->ignore();
        return;
    }
    m_mouseDown = true;
    // The state changes on the press already; leaving the button or a momentary release takes it
    // back.
    flip();
}

void FlatButton::mouseMoveEvent(QMouseEvent *event)
{
    // While pressed the button has the mouse grab, so leaving shows as a move outside the bounds.
    if (m_mouseDown && !rect().contains(event->position().toPoint())) {
        // Undoes the press. With m_mouseDown cleared, coming back with the button held does
        // nothing and the release emits no click: off, on at the press, off on leaving.
        flip();
        m_mouseDown = false;
    }
}

void FlatButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_mouseDown || event->button() != Qt::LeftButton)
        return;
    m_mouseDown = false;
    // A momentary button returns to the state it had before the press; any other keeps the flipped
    // one and so works as a toggle. Either way the state is final before clicked() goes out.
    if (m_momentary)
        flip();
    Q_EMIT clicked();
}

void FlatButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The origins are worked out from the widget's size and go stale with it.
    arrangeTitleAndIcons();
}

void FlatButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A disabled button is not hit: clicks reach the widgets beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
        update();
    } else if (event->type() == QEvent::FontChange) {
        // The title's size is cached and depends on the font.
        applyTitle();
    }
}

void FlatButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    // A widget cannot paint outside its rectangle, so a glow takes its room from the inside.
    const bool glowing = m_glowRadius > 0 && m_glowOpacity > 0;
    // A pen is centred on its path, so half the border width keeps the border inside. With border
    // 2, glow radius 10 and height 24 the inset is 1 + min(10, 6) = 7.
    const double inset = m_borderWidth / 2 + (glowing ? std::min(m_glowRadius, height() / 4.0) : 0.0);
    const QRectF bounds = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath outline;
    outline.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    const QColor glow = shown(Part::glow).current;
    if (glow.isValid() && glow.alpha() > 0 && glowing) {
        QColor ring = glow;
        // The glow is a stack of strokes along the outline, widest first. Radius 10 gives 5 of
        // them, 10 down to 2 wide, each with a fifth of the opacity; they overlap most at the
        // outline, so the glow fades outwards.
        const int steps = std::max(1, int(m_glowRadius / 2));
        for (int i = steps; i >= 1; --i) {
            ring.setAlphaF(float(glow.alphaF() * m_glowOpacity / steps));
            painter.setPen(QPen(ring, i * 2));
            painter.drawPath(outline);
        }
    }
    const QColor background = shown(Part::background).current;
    // Painted after the glow, so an opaque background covers the half of it that falls inside the
    // outline.
    if (background.isValid())
        painter.fillPath(outline, background);
    const QColor border = shown(Part::border).current;
    if (border.isValid() && m_borderWidth > 0) {
        painter.setPen(QPen(border, m_borderWidth));
        painter.drawPath(outline);
    }
    const QColor icon = shown(Part::icon).current;
    if (!m_image.isNull() && icon.isValid() && icon.alpha() > 0)
        painter.drawImage(m_iconOrigin, tinted(m_image, icon));
    const QColor alternate = shown(Part::alternateIcon).current;
    if (!m_alternateImage.isNull() && alternate.isValid() && alternate.alpha() > 0)
        painter.drawImage(m_iconOrigin, tinted(m_alternateImage, alternate));
    const QColor text = shown(Part::title).current;
    if (!m_title.isEmpty() && m_imagePosition != ImagePosition::imageOnly) {
        // A title without a colour of its own follows the palette.
        painter.setPen(text.isValid() ? text : palette().color(QPalette::ButtonText));
        painter.drawText(QRectF(m_titleOrigin, m_titleSize), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    }
}
