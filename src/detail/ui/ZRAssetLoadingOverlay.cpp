// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRAssetLoadingOverlay.h"

#include "foundation/ZqLocalizedString.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ZRAssetLoadingOverlay::ZRAssetLoadingOverlay(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addStretch();
    m_busy = new QProgressBar(this);
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedWidth(180);
    layout->addWidget(m_busy, 0, Qt::AlignHCenter);
    m_icon = new QLabel(this);
    const QIcon icon =
        QIcon::fromTheme(u"network-error"_s, style()->standardIcon(QStyle::SP_MessageBoxWarning));
    m_icon->setPixmap(icon.pixmap(48, 48));
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    QFont headline = m_text->font();
    headline.setBold(true);
    m_text->setFont(headline);
    m_text->setEnabled(false);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    m_retry = new QPushButton(zqLocalized(u"asset.retry"_s), this);
    connect(m_retry, &QPushButton::clicked, this, &ZRAssetLoadingOverlay::retryRequested);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch();
    setState(ZqAssetLoadingState::ready);
}

void ZRAssetLoadingOverlay::setState(ZqAssetLoadingState state)
{
    m_state = state;
    const bool loading = state == ZqAssetLoadingState::downloading;
    const bool failed = state == ZqAssetLoadingState::failed;
    m_busy->setVisible(loading);
    m_icon->setVisible(failed);
    m_retry->setVisible(failed);
    m_text->setVisible(loading || failed);
    m_text->setText(loading  ? zqLocalized(u"asset.loading"_s)
                    : failed ? zqLocalized(u"asset.failed"_s)
                             : QString());
    update();
}

void ZRAssetLoadingOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor background = palette().color(QPalette::Window);
    background.setAlphaF(0.9f);
    painter.fillRect(rect(), background);
}
