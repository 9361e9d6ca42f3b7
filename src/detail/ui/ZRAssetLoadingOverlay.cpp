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

// Builds the indicator, icon, texts and retry button once, then lets refresh decide what is seen.
// The stored loading state and the unavailable flag are the only inputs: each setter stores its
// value and calls refresh, so they may be called in either order. A press on the button leaves as
// retryRequested; the overlay fetches nothing itself.
ZRAssetLoadingOverlay::ZRAssetLoadingOverlay(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addStretch();
    m_busy = new QProgressBar(this);
    // An empty range makes the progress bar a busy indicator without a percentage.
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
    // A label takes no input, so disabling it only gives its text the dimmed colour of the
    // palette.
    m_text->setEnabled(false);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    m_hint = new QLabel(this);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignHCenter);
    // The fixed width also gives refresh a definite width for which to work out the height of the
    // wrapped lines.
    m_hint->setFixedWidth(360);
    layout->addWidget(m_hint, 0, Qt::AlignHCenter);
    m_retry = new QPushButton(zqLocalized(u"asset.retry"_s), this);
    connect(m_retry, &QPushButton::clicked, this, &ZRAssetLoadingOverlay::retryRequested);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch();
    // Must stay last: it runs refresh, which uses all the widgets created above and hides them for
    // this state.
    setState(ZqAssetLoadingState::ready);
}

void ZRAssetLoadingOverlay::setState(ZqAssetLoadingState state)
{
    m_state = state;
    refresh();
}

void ZRAssetLoadingOverlay::setUnavailable(bool unavailable)
{
    m_unavailable = unavailable;
    refresh();
}

// Empty when no notice or indicator is shown, because refresh clears the text as well as hiding
// the label.
QString ZRAssetLoadingOverlay::text() const
{
    return m_text->text();
}

QString ZRAssetLoadingOverlay::hint() const
{
    return m_hint->text();
}

// The state outranks the flag. With the flag set and the state failed, the failure text shows
// without the hint; once the state becomes ready, the unavailable notice appears with no further
// call to setUnavailable.
void ZRAssetLoadingOverlay::refresh()
{
    const bool loading = m_state == ZqAssetLoadingState::downloading;
    const bool failed = m_state == ZqAssetLoadingState::failed;
    // A file still on its way is not yet missing.
    const bool unavailable = m_unavailable && m_state == ZqAssetLoadingState::ready;
    m_busy->setVisible(loading);
    m_icon->setVisible(failed || unavailable);
    m_retry->setVisible(failed || unavailable);
    m_text->setVisible(loading || failed || unavailable);
    m_text->setText(loading       ? zqLocalized(u"asset.loading"_s)
                    : failed      ? zqLocalized(u"asset.failed"_s)
                    : unavailable ? zqLocalized(u"asset.unavailable"_s)
                                  : QString());
    m_hint->setVisible(unavailable);
    // Set before the height is measured below, since heightForWidth depends on the text.
    m_hint->setText(unavailable ? zqLocalized(u"asset.unavailable.help"_s) : QString());
    // A wrapped label centred in the layout gets no height for its width from it: its lines are given.
    m_hint->setMinimumHeight(m_hint->heightForWidth(m_hint->width()));
    update();
}

void ZRAssetLoadingOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor background = palette().color(QPalette::Window);
    // Not fully opaque, so what lies beneath still shows through faintly.
    background.setAlphaF(0.9f);
    painter.fillRect(rect(), background);
}
