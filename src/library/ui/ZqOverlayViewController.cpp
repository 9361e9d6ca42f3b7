// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ui/ZqOverlayViewController.h"

#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZqOpenURL.h"
#include "library/ZqLoadingStatus.h"
#include "library/ui/ZqBusyIndicator.h"
#include "library/ui/ZqStartupViewStyle.h"

#include <QLabel>
#include <QVBoxLayout>

// Builds the loading page as a vertically centred column; its spinner and status line come from a
// free function that takes any parent, so another page can use them too. The status label starts
// with the current message of the shared ZqLoadingStatus and then follows messageChanged, so a
// text set before the page existed appears as well. The label is the receiver of that connection,
// which therefore ends when the label is destroyed.
QWidget *zqMakeLoadingStatusWidget(QWidget *parent)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto *indicator = new ZqBusyIndicator(1.5, widget);
    indicator->setObjectName(QStringLiteral("loadingIndicator"));
    layout->addWidget(indicator, 0, Qt::AlignHCenter);
    ZqLoadingStatus &status = ZqLoadingStatus::shared();
    QLabel *message = zqMakeStartupLabel(status.message(), ZqStartupTextStyle::subtitle, widget);
    message->setObjectName(QStringLiteral("loadingMessage"));
    QObject::connect(&status, &ZqLoadingStatus::messageChanged, message, &QLabel::setText);
    layout->addWidget(message);
    return widget;
}

QWidget *ZqOverlayViewController::loadView()
{
    auto *view = new QWidget;
    view->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(view);
    layout->setSpacing(16);
    layout->addStretch();
    layout->addWidget(zqMakeStartupLabel(zqLocalized(QStringLiteral("overlay.loading.title")),
                                         ZqStartupTextStyle::title,
                                         view));
    layout->addWidget(zqMakeLoadingStatusWidget(view));
    const QUrl help = zqHelpLink(QStringLiteral("faqload"));
    if (!help.isEmpty()) {
        // Both values go into HTML, so they are escaped. They are passed to a single arg() call
        // because the encoded address may itself contain %2, as in %20; a second, chained arg()
        // would replace that as if it were the placeholder.
        QLabel *link = zqMakeStartupLabel(
            QStringLiteral("<a href=\"%1\">%2</a>")
                .arg(help.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                     zqLocalized(QStringLiteral("overlay.loading.moreInfo")).toHtmlEscaped()),
            ZqStartupTextStyle::body,
            view);
        link->setObjectName(QStringLiteral("moreInfoLink"));
        link->setTextFormat(Qt::RichText);
        QObject::connect(link, &QLabel::linkActivated, link, [](const QString &target) {
            zqOpenURL(target);
        });
        link->setWordWrap(false);
        link->setContentsMargins(0, 8, 0, 0);
        layout->addWidget(link, 0, Qt::AlignHCenter);
    }
    layout->addStretch();
    return view;
}
