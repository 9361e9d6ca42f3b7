// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/AppHelpLabel.h"

#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZqOpenURL.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace
{

// The question-mark icon in a colour and opacity of its own.
QPixmap questionMark(const QColor &colour, qreal opacity, int size)
{
    // Twice the pixels at a ratio of 2, so the drawing stays sharp while the coordinates below are
    // in logical units. For size 16 the pixmap has 32 pixels a side, and the circle is 14.5 wide,
    // its inset leaving room for the pen.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    QPen pen(colour, 1.2);
    painter.setPen(pen);
    const QRectF circle(0.75, 0.75, size - 1.5, size - 1.5);
    painter.drawEllipse(circle);
    QFont font = painter.font();
    font.setPixelSize(size - 4);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(circle, Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

} // namespace

AppHelpLabel::AppHelpLabel(const QString &label, const QString &anchor, QWidget *parent)
    : AppHelpLabel(label, helpUrl(anchor), true, parent)
{
    // Replaces the general "open page" tooltip that the delegated constructor has just set.
    if (hasLink())
        setToolTip(explanation(anchor));
}

AppHelpLabel::AppHelpLabel(const QString &label, const QUrl &url, bool hasSection, QWidget *parent)
    : QWidget(parent)
    , m_url(url)
    , m_hasSection(hasSection)
    , m_text(new QLabel(label, this))
    , m_icon(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_text, 0, Qt::AlignVCenter);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    // Without a help page there is nothing to point at: the label is plain text.
    if (hasLink()) {
        setCursor(Qt::PointingHandCursor);
        setToolTip(zqLocalized(QStringLiteral("help.openPage")));
    }
    // Comes last because it works on both child labels and on the link.
    updateLook();
}

bool AppHelpLabel::hasLink() const
{
    return m_url.isValid() && !m_url.isEmpty();
}

QString AppHelpLabel::explanation(const QString &anchor)
{
    return zqLocalized(QStringLiteral("help.topic.") + anchor);
}

QString AppHelpLabel::text() const
{
    return m_text->text();
}

QUrl AppHelpLabel::helpUrl(const QString &anchor)
{
    return zqHelpLink(anchor);
}

void AppHelpLabel::enterEvent(QEnterEvent *event)
{
    // A link without a section still opens on a click, but does not light up.
    m_hovering = m_hasSection && hasLink();
    updateLook();
    QWidget::enterEvent(event);
}

void AppHelpLabel::leaveEvent(QEvent *event)
{
    m_hovering = false;
    updateLook();
    QWidget::leaveEvent(event);
}

void AppHelpLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the label and released outside opens nothing.
    if (hasLink() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT linkActivated(m_url);
        zqOpenURL(m_url);
    }
    QWidget::mouseReleaseEvent(event);
}

QColor AppHelpLabel::textColor() const
{
    return m_hovering ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText);
}

void AppHelpLabel::updateLook()
{
    const QColor colour = textColor();
    // The colour goes into the child's palette, not this widget's: textColor() reads this widget's
    // palette, so writing there would turn the highlight into the resting colour.
    QPalette textPalette = m_text->palette();
    textPalette.setColor(QPalette::WindowText, colour);
    m_text->setPalette(textPalette);
    const bool showsIcon = m_hasSection && hasLink();
    m_icon->setVisible(showsIcon);
    // Drawn anew at each change, because colour and opacity are baked into the pixmap; its side
    // follows the font height.
    if (showsIcon)
        m_icon->setPixmap(questionMark(colour, m_hovering ? 1.0 : 0.25, fontMetrics().height()));
}
