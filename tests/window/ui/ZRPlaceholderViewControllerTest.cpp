// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRPlaceholderViewController.h"

#include "foundation/ZqHelpLink.h"
#include "foundation/ui/ZqView.h"
#include "support/HelpSourcesScope.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Checks the placeholder's help link and texts, both standing alone and embedded in a host view.
// The URL opener is replaced by one that appends to a list, so no browser starts and each click
// can be counted. Hosts only borrow the controller: the unique_ptr keeps ownership, and each test
// that embeds it detaches it again before the host goes away.
TEST(ZRPlaceholderViewControllerTest, TheHelpLinkOpensTheImportHelpOncePerClick)
{
    // Has to exist before the placeholder is created and looked at; the next test omits this scope
    // and finds the link hidden.
    const HelpSourcesScope helpSources(HelpSourcesScope::site());
    std::unique_ptr<ZRPlaceholderViewController> placeholder(
        ZqViewControllerBase::create<ZRPlaceholderViewController>());
    QList<QUrl> opened;
    placeholder->setUrlOpener([&opened](const QUrl &url) { opened.append(url); });
    EXPECT_EQ(placeholder->view()->objectName(), u"placeholder"_s);
    auto *help = placeholder->view()->findChild<QAbstractButton *>(u"helpButton"_s);
    ASSERT_NE(help, nullptr);
    help->click();
    EXPECT_EQ(opened, QList<QUrl>{zqHelpLink(u"import"_s)});
    EXPECT_EQ(opened.first().query(), u"ref=app"_s);
    EXPECT_EQ(opened.first().fragment(), u"import"_s);
    help->click();
    EXPECT_EQ(opened.size(), 2);
}

TEST(ZRPlaceholderViewControllerTest, WithoutAHelpPageTheHelpLinkIsHidden)
{
    std::unique_ptr<ZRPlaceholderViewController> placeholder(
        ZqViewControllerBase::create<ZRPlaceholderViewController>());
    QList<QUrl> opened;
    placeholder->setUrlOpener([&opened](const QUrl &url) { opened.append(url); });
    ZqView host;
    host.show();
    host.setViewController(placeholder.get(), ZqView::Ownership::borrowed);
    auto *help = placeholder->view()->findChild<QAbstractButton *>(u"helpButton"_s);
    ASSERT_NE(help, nullptr);
    // isVisibleTo asks whether the button would show if the host did, so the result doesn't depend
    // on the window system.
    EXPECT_FALSE(help->isVisibleTo(&host));
    // QAbstractButton::click() also works on a hidden button, so this shows that the handler
    // itself opens nothing.
    help->click();
    EXPECT_TRUE(opened.isEmpty());
    host.setViewController(nullptr, ZqView::Ownership::borrowed);
}

TEST(ZRPlaceholderViewControllerTest, KeepsItsTextsAcrossEmbeddings)
{
    std::unique_ptr<ZRPlaceholderViewController> placeholder(
        ZqViewControllerBase::create<ZRPlaceholderViewController>());
    ZqView host;
    host.show();
    host.setViewController(placeholder.get(), ZqView::Ownership::borrowed);
    const QString title = placeholder->textField()->text();
    EXPECT_FALSE(title.isEmpty());
    EXPECT_FALSE(placeholder->sublineTextField()->text().isEmpty());
    // Detaching and attaching again must neither destroy the view nor reset its labels.
    host.setViewController(nullptr, ZqView::Ownership::borrowed);
    host.setViewController(placeholder.get(), ZqView::Ownership::borrowed);
    EXPECT_EQ(placeholder->textField()->text(), title);
    EXPECT_TRUE(placeholder->view()->isVisibleTo(&host));

    // The third argument is false, and the help button is expected to be hidden afterwards.
    placeholder->setTexts(u"Trash"_s, u"3 documents"_s, false);
    EXPECT_EQ(placeholder->textField()->text(), u"Trash"_s);
    EXPECT_FALSE(placeholder->view()->findChild<QAbstractButton *>(u"helpButton"_s)->isVisibleTo(&host));
    host.setViewController(nullptr, ZqView::Ownership::borrowed);
}
