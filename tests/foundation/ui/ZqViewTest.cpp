// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqView.h"

#include "foundation/ui/ZRMenuDelegate.h"
#include "foundation/ui/ZqViewController.h"
#include "foundation/ui/ZqViewControllerBase.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(ZqViewTest, HexTextsGiveColours)
{
    for (const char *text : {"#ABC", "abc", "  #aabbcc\t"}) {
        SCOPED_TRACE(text);
        const std::optional<QColor> color = ZqView::colorFromHexString(QString::fromLatin1(text), 1.0);
        ASSERT_TRUE(color.has_value());
        EXPECT_EQ(color->red(), 170);
        EXPECT_EQ(color->green(), 187);
        EXPECT_EQ(color->blue(), 204);
    }
    for (const char *text : {"##abc", "aabbc", "aabbccd", "aabbcg", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ZqView::colorFromHexString(QString::fromLatin1(text), 1.0).has_value());
    }
}

TEST(ZqViewTest, ConfigurationKeys)
{
    ZqView view;
    EXPECT_TRUE(view.setValueForUndefinedKey(QStringLiteral("BackgroundColor"), QStringLiteral("#102030")));
    ASSERT_TRUE(view.backgroundColor().has_value());
    EXPECT_EQ(view.backgroundColor()->green(), 0x20);
    view.setValueForUndefinedKey(QStringLiteral("bg"), QStringLiteral("aabbcg"));
    EXPECT_FALSE(view.backgroundColor().has_value());
    view.setValueForUndefinedKey(QStringLiteral("color"), QColor(Qt::red));
    view.setValueForUndefinedKey(QStringLiteral("color"), 5);
    EXPECT_EQ(view.backgroundColor(), QColor(Qt::red));

    view.setValueForUndefinedKey(QStringLiteral("border"), QStringLiteral("Top, LEFT"));
    EXPECT_TRUE(view.borderTop());
    EXPECT_TRUE(view.borderLeft());
    EXPECT_FALSE(view.borderRight());
    view.setValueForUndefinedKey(QStringLiteral("border"), QStringLiteral("top,,right"));
    EXPECT_TRUE(view.borderRight());
    EXPECT_TRUE(view.borderLeft()); // never cleared

    view.setValueForUndefinedKey(QStringLiteral("corner"), 4.5);
    EXPECT_DOUBLE_EQ(view.cornerRadius(), 4.5);
    view.setValueForUndefinedKey(QStringLiteral("cornerRadius"), QStringLiteral("9"));
    EXPECT_DOUBLE_EQ(view.cornerRadius(), 4.5);

    view.setValueForUndefinedKey(QStringLiteral("opaque"), 1);
    EXPECT_TRUE(view.isViewOpaque());
    view.setValueForUndefinedKey(QStringLiteral("opaque"), QStringLiteral("yes"));
    EXPECT_FALSE(view.isViewOpaque());

    EXPECT_FALSE(view.setValueForUndefinedKey(QStringLiteral("unknown"), 1));
    EXPECT_FALSE(view.setValueForUndefinedKey(QStringLiteral("color"), QVariant()));
}

TEST(ZqViewTest, EmbeddingReplacesTheChildController)
{
    ZqView host;
    auto *a = ZqViewControllerBase::create<ZqViewControllerBase>();
    QPointer<ZqViewControllerBase> watchA(a);
    host.setViewController(a);
    EXPECT_EQ(a->view()->parentWidget(), &host);
    host.setViewController(a);
    EXPECT_EQ(host.viewController(), a);
    auto *b = ZqViewControllerBase::create<ZqViewControllerBase>();
    host.setViewController(b);
    EXPECT_EQ(b->view()->parentWidget(), &host);
    EXPECT_NE(a->view()->parentWidget(), &host);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watchA.isNull());
    host.setViewController(nullptr);
    EXPECT_EQ(host.viewController(), nullptr);
}

TEST(ZqViewTest, ABorrowedControllerStaysWithItsOwner)
{
    ZqView host;
    QObject owner;
    auto *kept = ZqViewControllerBase::create<ZqViewControllerBase>(&owner);
    QPointer<ZqViewControllerBase> watch(kept);
    host.setViewController(kept, ZqView::Ownership::borrowed);
    EXPECT_EQ(kept->view()->parentWidget(), &host);
    EXPECT_EQ(kept->parent(), &owner);
    // Replaced by an owned one, the borrowed controller lives on and can come back.
    auto *owned = ZqViewControllerBase::create<ZqViewControllerBase>();
    QPointer<ZqViewControllerBase> watchOwned(owned);
    host.setViewController(owned);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(watch.isNull());
    EXPECT_NE(kept->view()->parentWidget(), &host);
    host.setViewController(kept, ZqView::Ownership::borrowed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watchOwned.isNull());
    EXPECT_EQ(kept->view()->parentWidget(), &host);
    host.setViewController(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watch.isNull());
}

TEST(ZqViewTest, AnOutgoingViewIsHiddenBeforeItLeavesSoTheFocusStaysInTheWindow)
{
    // A form with a text field that has the focus, whose controller follows its view's visibility.
    class Form : public ZqViewController
    {
    public:
        using ZqViewController::ZqViewController;

        QPointer<QLineEdit> field;
        bool leftInWindow = false;

    protected:
        void cleanupViewVisible() override { leftInWindow = view()->window() != view(); }

        QWidget *loadView() override
        {
            auto *view = new QWidget;
            field = new QLineEdit(view);
            return view;
        }
    };

    for (const ZqView::Ownership ownership : {ZqView::Ownership::owned, ZqView::Ownership::borrowed}) {
        SCOPED_TRACE(ownership == ZqView::Ownership::owned ? "owned" : "borrowed");
        QWidget window;
        auto *stays = new QLineEdit(&window);
        auto *host = new ZqView(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(stays);
        layout->addWidget(host);
        QObject owner;
        auto *form =
            ZqViewControllerBase::create<Form>(ownership == ZqView::Ownership::owned ? nullptr : &owner);
        host->setViewController(form, ownership);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_EQ(form->viewState(), ZqViewState::visible);
        form->field->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->field->hasFocus(); }, 2000));

        host->setViewController(ZqViewControllerBase::create<ZqViewControllerBase>());
        EXPECT_EQ(form->viewState(), ZqViewState::hidden);
        EXPECT_TRUE(form->leftInWindow);
        EXPECT_FALSE(form->field->hasFocus());
        EXPECT_EQ(QApplication::focusWidget(), stays);
        EXPECT_EQ(QApplication::activeWindow(), &window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(ZqViewTest, ADelegateWithoutAMenuShowsNone)
{
    struct Delegate : ZRMenuDelegate {
        int asked = 0;

        QMenu *menuForView(QWidget *, QContextMenuEvent *) override
        {
            ++asked;
            return nullptr;
        }
    } delegate;

    ZqView view;
    view.setMenuDelegate(&delegate);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(&view, &event);
    EXPECT_EQ(delegate.asked, 1);
}
