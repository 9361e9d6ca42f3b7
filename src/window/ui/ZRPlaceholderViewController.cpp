// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRPlaceholderViewController.h"

#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZqOpenURL.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Keeps the texts as members and the widgets as guarded pointers, so the texts can be set before
// or after the view exists. setTexts stores them and calls applyTexts, which copies them into the
// labels; loadView ends with the same call, so earlier texts show up as soon as the labels are
// made. A click on the help button runs doOpenHelpPage, which looks up the "import" help link and
// hands it to the replaceable opener.
ZRPlaceholderViewController::ZRPlaceholderViewController(QObject *parent)
    : ZqViewController(parent)
    , m_title(zqLocalized(u"window.placeholder.title"_s))
    , m_subline(zqLocalized(u"window.placeholder.subline"_s))
    , m_openUrl([](const QUrl &url) { zqOpenURL(url); })
{
}

void ZRPlaceholderViewController::setTexts(const QString &title, const QString &subline, bool showsHelpLink)
{
    m_title = title;
    m_subline = subline;
    m_showsHelpLink = showsHelpLink;
    applyTexts();
}

void ZRPlaceholderViewController::doOpenHelpPage()
{
    const QUrl url = zqHelpLink(u"import"_s);
    // An empty std::function throws when called, so a missing opener is checked along with the
    // link.
    if (url.isValid() && !url.isEmpty() && m_openUrl)
        m_openUrl(url);
}

QWidget *ZRPlaceholderViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(nibName());
    auto *layout = new QVBoxLayout(view);
    // This stretch and the equal one at the end centre the block vertically.
    layout->addStretch(1);
    m_textField = new QLabel(view);
    m_textField->setObjectName(u"textField"_s);
    m_textField->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_textField->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    m_textField->setFont(titleFont);
    m_sublineTextField = new QLabel(view);
    m_sublineTextField->setObjectName(u"sublineTextField"_s);
    m_sublineTextField->setAlignment(Qt::AlignCenter);
    m_sublineTextField->setWordWrap(true);
    m_sublineTextField->setForegroundRole(QPalette::PlaceholderText);
    auto *help = new QPushButton(zqLocalized(u"window.placeholder.help"_s), view);
    help->setObjectName(u"helpButton"_s);
    help->setFlat(true);
    help->setCursor(Qt::PointingHandCursor);
    connect(help, &QPushButton::clicked, this, &ZRPlaceholderViewController::doOpenHelpPage);
    m_helpLink = help;
    layout->addWidget(m_textField);
    layout->addSpacing(6);
    layout->addWidget(m_sublineTextField);
    layout->addSpacing(12);
    layout->addWidget(help, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    applyTexts();
    return view;
}

void ZRPlaceholderViewController::applyTexts()
{
    // Without a loaded view there is no label to fill; the members keep the texts for the next
    // loadView. One check covers the three widgets, as they are children of the same view.
    if (!m_textField)
        return;
    m_textField->setText(m_title);
    m_sublineTextField->setText(m_subline);
    // No help page (no address set, no help installed): no link that would open nothing.
    m_helpLink->setVisible(m_showsHelpLink && !zqHelpLink(u"import"_s).isEmpty());
}
