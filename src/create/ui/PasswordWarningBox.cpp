// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ui/PasswordWarningBox.h"

#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZqOpenURL.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

// Builds a tinted frame with an icon beside wrapped text and an optional link, and keeps it tall
// enough for that text. resizeEvent() records the placed width and has the layout ask again, and
// both size hints then answer with the height needed at that width.
PasswordWarningBox::PasswordWarningBox(QWidget *parent)
    : QFrame(parent)
{
    // The style sheet selects by this name, so the fill and the rounded corners stay off the child
    // labels.
    setObjectName(QStringLiteral("passwordWarning"));
    setStyleSheet(
        QStringLiteral("#passwordWarning { background: rgba(255,149,0,0.12); border-radius: 8px; }"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto *icon = new QLabel(this);
    const int iconSize = fontMetrics().height() * 3 / 2;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize, iconSize));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *text = new QLabel(zqLocalized(QStringLiteral("s.passwordWarning")), this);
    text->setObjectName(QStringLiteral("passwordWarningText"));
    text->setWordWrap(true);
    column->addWidget(text);
    // Without a help page the box explains itself and offers no link.
    const QUrl learnMore = zqHelpLink(QStringLiteral("encrypt"));
    if (!learnMore.isEmpty()) {
        // Both values are filled in by one arg() call: in chained calls, a "%20" in the encoded
        // address would itself be taken for a place marker. They are escaped because the label
        // reads its text as markup.
        auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%2 \u2197</a>")
                                    .arg(learnMore.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                         zqLocalized(QStringLiteral("s.passwordLearnMore")).toHtmlEscaped()),
                                this);
        link->setObjectName(QStringLiteral("passwordLearnMore"));
        link->setTextInteractionFlags(Qt::TextBrowserInteraction);
        QObject::connect(link, &QLabel::linkActivated, link, [](const QString &target) {
            zqOpenURL(target);
        });
        column->addWidget(link);
    }
    layout->addLayout(column, 1);
}

QSize PasswordWarningBox::minimumSizeHint() const
{
    QSize size = QFrame::minimumSizeHint();
    // The height is only raised: a base of 60 with 84 needed gives 84, and a base of 100 stays
    // 100.
    if (m_placedWidth > 0)
        size.setHeight(std::max(size.height(), heightForWidth(m_placedWidth)));
    return size;
}

QSize PasswordWarningBox::sizeHint() const
{
    QSize size = QFrame::sizeHint();
    if (m_placedWidth > 0)
        size.setHeight(std::max(size.height(), heightForWidth(m_placedWidth)));
    return size;
}

void PasswordWarningBox::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The resize that showing delivers carries the size from before any layout placed the box.
    if (isVisible() && event->size().width() != m_placedWidth) {
        m_placedWidth = event->size().width();
        // Reached only when the width changed, so the height change this brings about does not
        // trigger another round.
        updateGeometry();
    }
}
