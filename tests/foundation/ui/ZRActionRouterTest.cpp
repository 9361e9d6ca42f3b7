// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRActionRouter.h"

#include "foundation/ui/ZRActionTable.h"
#include "foundation/ui/ZRActionTarget.h"
#include "foundation/ui/ZRWindow.h"
#include "foundation/ui/ZqViewControllerBase.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Records what it performed under its name; answers the actions of its table.
struct Recorder {
    // Read through this when an action is performed, so it can be set before or after answer().
    QString name;
    ZRActionTable table;
    // Also read at validation time: a test may refuse an action after registering it.
    bool enabled = true;
    // An empty optional leaves the check mark of the item as it is.
    std::optional<bool> checked;

    // Adds the action to the table with one callback to perform it and one to validate it. Both
    // capture this, so the recorder must stay in place, and the log must live as long as actions
    // can still be performed. Before this call the target does not respond to the action at all.
    void answer(const QString &action, QStringList *log)
    {
        table.add(
            action,
            [this, log, action](QObject *) { log->append(name + u":"_s + action); },
            [this](QAction *item) {
                // Validation can be asked without a menu item, so the pointer is checked before
                // the mark is set.
                if (item && checked)
                    item->setChecked(*checked);
                return enabled;
            });
    }
};

// Adds the action target interface to a Qt base class and leaves the answers to the recorder.
// Widgets, window controllers, view controllers and plain objects can thus play any link of the
// chain with the same code.
template <typename Base> class TargetOf : public Base, public ZRActionTarget
{
public:
    using Base::Base;
    Recorder recorder;

    // Tells whether the action is known, not whether it is enabled. A target that refuses an
    // action still responds to it, and ARefusedActionIsNotPerformed depends on that difference.
    bool respondsToAction(const QString &action) const override { return recorder.table.contains(action); }

    void performAction(const QString &action, QObject *sender) override
    {
        recorder.table.perform(action, sender);
    }

    bool validateAction(const QString &action, QAction *item) override
    {
        return recorder.table.validate(action, item);
    }
};

using TargetWidget = TargetOf<QWidget>;
using TargetWindowController = TargetOf<ZRWindowController>;
using TargetObject = TargetOf<QObject>;

class TargetController : public TargetOf<ZqViewControllerBase>
{
public:
    using TargetOf<ZqViewControllerBase>::TargetOf;
};

// A window whose central widget holds a controller's view with a focusable field inside it, a
// supplemental controller, a window controller, a library and the application: every link of the chain.
struct ChainFixture {
    // Declared first and so destroyed last, after the recorders whose callbacks point to it.
    QStringList log;
    ZRWindow window;
    TargetWindowController windowController;
    // Declared after the window, so it is destroyed before it, although its view sits inside the
    // window. The fixture's destructor deals with that.
    std::unique_ptr<TargetController> viewController{ZqViewControllerBase::create<TargetController>()};
    std::unique_ptr<TargetController> supplemental{ZqViewControllerBase::create<TargetController>()};
    TargetObject library;
    TargetObject application;
    QLineEdit *field = nullptr;
    // Not owned here: the router is a child of the window.
    ZRActionRouter *router = nullptr;

    ChainFixture()
    {
        viewController->recorder.name = u"viewController"_s;
        supplemental->recorder.name = u"supplemental"_s;
        windowController.recorder.name = u"windowController"_s;
        library.recorder.name = u"library"_s;
        application.recorder.name = u"application"_s;

        // The field goes inside the first controller's view, while the supplemental view is put
        // beside that view. Walking up from the field therefore meets the first controller but not
        // the supplemental one, which has to be registered to be asked.
        auto *central = new QWidget;
        auto *layout = new QVBoxLayout(central);
        QWidget *view = viewController->view();
        auto *viewLayout = new QVBoxLayout(view);
        field = new QLineEdit;
        viewLayout->addWidget(field);
        layout->addWidget(view);
        layout->addWidget(supplemental->view());
        window.setCentralWidget(central);
        window.setWindowController(&windowController);

        router = ZRActionRouter::forWindow(&window);
        router->addSupplementalTarget(supplemental.get());
        router->setLibraryTarget(&library);
        // Set through a static function, so it is not tied to the router of this window and lasts
        // until it is cleared.
        ZRActionRouter::setApplicationTarget(&application);

        window.show();
        // The chain starts at the focused widget, so the window is shown and activated before the
        // field asks for focus.
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }

    ~ChainFixture()
    {
        // The target is a member of this fixture. Clearing it first keeps later tests from
        // reaching an object that is gone.
        ZRActionRouter::setApplicationTarget(nullptr);
        // The controllers' views live in the window: let the window go first.
        window.setCentralWidget(new QWidget);
    }
};

} // namespace

TEST(ZRActionRouterTest, OneRouterPerWindowOwnedByIt)
{
    ZRWindow window;
    auto *child = new QWidget(&window);
    ZRActionRouter *router = ZRActionRouter::forWindow(&window);
    // A second request for the same window must give back the existing router, or targets
    // registered on one would be missing from the other.
    EXPECT_EQ(ZRActionRouter::forWindow(&window), router);
    // A child widget leads to the router of its window, and a null widget leads to none.
    EXPECT_EQ(ZRActionRouter::forWidget(child), router);
    EXPECT_EQ(router->parent(), &window);
    EXPECT_EQ(ZRActionRouter::forWidget(nullptr), nullptr);
}

// Which link answers when the links from the given one on all respond: each case lets every link from
// "first" onwards answer, so the first of them in chain order must take the action.
struct ChainCase {
    // Becomes part of the test name, so it may hold letters, digits and underscores only.
    const char *name;
    int first; // 0 view controller, 1 supplemental, 2 window controller, 3 library, 4 application
    // The name of the recorder that must appear in the log.
    const char *expected;
};

class ZRActionRouterChainTest : public testing::TestWithParam<ChainCase>
{
};

TEST_P(ZRActionRouterChainTest, TheFirstRespondingLinkTakesTheAction)
{
    const ChainCase &c = GetParam();
    ChainFixture f;
    // Stops here if the platform did not give the field the focus. The chain would then start
    // elsewhere and the results below would mean nothing.
    ASSERT_EQ(f.window.focusWidget(), f.field);
    // The order must match the numbers used for ChainCase::first, since that value is the index
    // into this array.
    Recorder *links[] = {&f.viewController->recorder,
                         &f.supplemental->recorder,
                         &f.windowController.recorder,
                         &f.library.recorder,
                         &f.application.recorder};
    // With first at 2 the window controller, the library and the application answer, and the log
    // must hold just "windowController:doThing:".
    for (int i = c.first; i < 5; ++i)
        links[i]->answer(u"doThing:"_s, &f.log);
    EXPECT_TRUE(f.router->sendAction(u"doThing:"_s, nullptr));
    // Comparing the whole list also shows that no later link performed the action as well.
    EXPECT_EQ(f.log, QStringList{QString::fromLatin1(c.expected) + u":doThing:"_s});
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ZRActionRouterChainTest,
                         testing::Values(ChainCase{"ViewControllerOfFocusFirst", 0, "viewController"},
                                         ChainCase{"ThenSupplementalTarget", 1, "supplemental"},
                                         ChainCase{"ThenWindowController", 2, "windowController"},
                                         ChainCase{"ThenLibrary", 3, "library"},
                                         ChainCase{"ApplicationLast", 4, "application"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ZRActionRouterTest, ControllerOfAViewOutsideTheFocusPathIsNotAsked)
{
    ChainFixture f;
    // The supplemental controller's view is beside the focus path; without registration it is not asked.
    f.router->removeSupplementalTarget(f.supplemental.get());
    f.supplemental->recorder.answer(u"doThing:"_s, &f.log);
    // The supplemental controller is the one target that knows the action, so there is no other
    // link to take over and sending returns false.
    EXPECT_EQ(f.router->targetForAction(u"doThing:"_s), nullptr);
    EXPECT_FALSE(f.router->sendAction(u"doThing:"_s, nullptr));
    EXPECT_TRUE(f.log.isEmpty());
}

TEST(ZRActionRouterTest, SupplementalTargetsOfAnotherWindowAreNeverAsked)
{
    QStringList log;
    ZRWindow window;
    ZRWindow other;
    // A target that is itself a widget. The controller further down is a target that has a view,
    // so both ways of belonging to a window are covered.
    auto *inOther = new TargetWidget(&other);
    inOther->recorder.name = u"other"_s;
    inOther->recorder.answer(u"doMoveUp:"_s, &log);
    auto controller = std::unique_ptr<TargetController>(ZqViewControllerBase::create<TargetController>());
    controller->recorder.name = u"otherController"_s;
    controller->recorder.answer(u"doMoveDown:"_s, &log);
    other.setCentralWidget(controller->view());

    ZRActionRouter *router = ZRActionRouter::forWindow(&window);
    // Registering targets of another window is accepted. Whether they belong to this window is
    // decided when an action is sent, so the same two registrations start to work once the widgets
    // have moved.
    router->addSupplementalTarget(inOther);
    router->addSupplementalTarget(controller.get());
    EXPECT_FALSE(router->sendAction(u"doMoveUp:"_s, nullptr));
    EXPECT_FALSE(router->sendAction(u"doMoveDown:"_s, nullptr));
    EXPECT_TRUE(log.isEmpty());

    // Moved into this window, both qualify.
    inOther->setParent(&window);
    window.setCentralWidget(controller->view());
    EXPECT_TRUE(router->sendAction(u"doMoveUp:"_s, nullptr));
    EXPECT_TRUE(router->sendAction(u"doMoveDown:"_s, nullptr));
    EXPECT_EQ(log, (QStringList{u"other:doMoveUp:"_s, u"otherController:doMoveDown:"_s}));
    // Takes the controller's view out of its place in the window before the controller, declared
    // later, is destroyed at the end of the test.
    window.setCentralWidget(new QWidget);
}

TEST(ZRActionRouterTest, ReleasedOrRemovedTargetsFallThrough)
{
    ChainFixture f;
    f.supplemental->recorder.answer(u"doMoveUp:"_s, &f.log);
    f.application.recorder.answer(u"doMoveUp:"_s, &f.log);
    // Supplemental targets come before the application, which answers the same action and takes
    // over in the steps below.
    EXPECT_EQ(f.router->targetForAction(u"doMoveUp:"_s), f.supplemental.get());

    // A view controller whose view left the window no longer qualifies.
    f.supplemental->view()->setParent(nullptr);
    // The controller is still registered here. It is passed over because its view has no window in
    // common with the router.
    EXPECT_EQ(f.router->targetForAction(u"doMoveUp:"_s), &f.application);

    // A released entry leaves the table by itself.
    f.supplemental.reset();
    EXPECT_TRUE(f.router->supplementalTargets().isEmpty());
    // Sending after the release shows that the router no longer touches the deleted controller and
    // reaches the application.
    EXPECT_TRUE(f.router->sendAction(u"doMoveUp:"_s, nullptr));
    EXPECT_EQ(f.log, QStringList{u"application:doMoveUp:"_s});
}

TEST(ZRActionRouterTest, AddingATargetTwiceKeepsOneEntry)
{
    ChainFixture f;
    // The fixture has already registered this controller, so this is the second time.
    f.router->addSupplementalTarget(f.supplemental.get());
    EXPECT_EQ(f.router->supplementalTargets().size(), 1);
    QObject plain;
    // A plain QObject is not an action target, so it is ignored instead of being stored.
    f.router->addSupplementalTarget(&plain);
    EXPECT_EQ(f.router->supplementalTargets().size(), 1);
}

// The enabled and checked state of an item after validation.
struct ValidateCase {
    const char *name;
    // When false, no link in the chain knows the action, and the two fields below have no effect.
    bool responds;
    bool enabled;
    // What the target does to the check mark; empty means that it does not touch it.
    std::optional<bool> checked;
    bool expectEnabled;
    bool expectChecked;
};

class ZRActionRouterValidateTest : public testing::TestWithParam<ValidateCase>
{
};

TEST_P(ZRActionRouterValidateTest, ItemsFollowTheirTarget)
{
    const ValidateCase &c = GetParam();
    ChainFixture f;
    if (c.responds)
        f.library.recorder.answer(u"doToggle:"_s, &f.log);
    // Set after answer(), which works because the validation callback reads the recorder's fields
    // when it is called.
    f.library.recorder.enabled = c.enabled;
    f.library.recorder.checked = c.checked;
    QAction item;
    // The object name carries the action name, which is how the router finds the target for an
    // item.
    item.setObjectName(u"doToggle:"_s);
    // setChecked() does nothing on an action that is not checkable, so without this the last case
    // could not pass.
    item.setCheckable(true);
    // The return value and the state of the item must agree, so callers may use either.
    EXPECT_EQ(f.router->validateItem(&item), c.expectEnabled);
    EXPECT_EQ(item.isEnabled(), c.expectEnabled);
    EXPECT_EQ(item.isChecked(), c.expectChecked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ZRActionRouterValidateTest,
    testing::Values(ValidateCase{"NoTargetDisables", false, true, std::nullopt, false, false},
                    ValidateCase{"RefusingTargetDisables", true, false, std::nullopt, false, false},
                    ValidateCase{"AcceptingTargetEnables", true, true, std::nullopt, true, false},
                    ValidateCase{"TargetChecksTheItem", true, true, true, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZRActionRouterTest, RoutedItemsSendTheirActionAndFollowTargetChanges)
{
    ChainFixture f;
    f.supplemental->recorder.answer(u"doStopImport:"_s, &f.log);
    auto *menu = new QMenu(&f.window);
    QAction *item = menu->addAction(u"Stop"_s);
    item->setObjectName(u"doStopImport:"_s);
    // Connects the item to the router: its trigger sends the action, and changes to the targets
    // update whether it is enabled.
    f.router->route(item);
    f.router->validateOnShow(menu);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(f.log, QStringList{u"supplemental:doStopImport:"_s});

    // The target leaves: the item is disabled at once and a trigger reaches nobody.
    f.router->removeSupplementalTarget(f.supplemental.get());
    EXPECT_FALSE(item->isEnabled());
    // Sends directly, because a disabled QAction emits nothing when triggered and would not show
    // whether the router still finds a target.
    EXPECT_FALSE(f.router->sendAction(u"doStopImport:"_s, item));

    // Opening the menu validates it again: the controller came back meanwhile without a registration
    // change of the router (a supplemental controller that only moved its view back).
    f.router->addSupplementalTarget(f.supplemental.get());
    // Moving a view in or out does not pass through the router, so the item keeps its old state
    // until something validates it. Here validateItems() does that and disables it.
    f.supplemental->view()->setParent(nullptr);
    f.router->validateItems();
    EXPECT_FALSE(item->isEnabled());
    f.window.centralWidget()->layout()->addWidget(f.supplemental->view());
    // Stands for opening the menu. The view is back in the window by now, so the validation
    // attached by validateOnShow() enables the item again.
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(item->isEnabled());
}

TEST(ZRActionRouterTest, ARefusedActionIsNotPerformed)
{
    ChainFixture f;
    f.library.recorder.answer(u"doEmptyTrash:"_s, &f.log);
    // The library still responds to the action but refuses it when validated.
    f.library.recorder.enabled = false;
    f.application.recorder.answer(u"doEmptyTrash:"_s, &f.log);
    // The library responds, so it decides; the application further down is not asked instead.
    EXPECT_FALSE(f.router->sendAction(u"doEmptyTrash:"_s, nullptr));
    EXPECT_TRUE(f.log.isEmpty());
}

TEST(ZRActionRouterTest, SendFromAWidgetUsesItsWindow)
{
    ChainFixture f;
    f.supplemental->recorder.answer(u"doMoveDown:"_s, &f.log);
    // A second window with its own router, so the static call has to choose the right one by the
    // widget it is given.
    ZRWindow other;
    ZRActionRouter::forWindow(&other);
    EXPECT_TRUE(ZRActionRouter::sendActionFrom(u"doMoveDown:"_s, f.field));
    EXPECT_EQ(f.log, QStringList{u"supplemental:doMoveDown:"_s});
    // From a widget of another window the supplemental target of this one is out of reach.
    auto *otherField = new QLineEdit(&other);
    // The field belongs to the other window, whose chain holds no target for this action, so
    // nothing is performed.
    EXPECT_FALSE(ZRActionRouter::sendActionFrom(u"doMoveDown:"_s, otherField));
}

TEST(ZRActionRouterTest, FocusWidgetTargetComesBeforeItsParents)
{
    QStringList log;
    ZRWindow window;
    // Created without a parent; setCentralWidget() below passes it to the window.
    auto *outer = new TargetWidget;
    outer->recorder.name = u"outer"_s;
    auto *inner = new TargetWidget(outer);
    inner->recorder.name = u"inner"_s;
    // A plain QWidget has no focus policy by default, unlike the line edit used in the fixture.
    inner->setFocusPolicy(Qt::StrongFocus);
    window.setCentralWidget(outer);
    window.show();
    QApplication::setActiveWindow(&window);
    inner->setFocus();
    outer->recorder.answer(u"copy:"_s, &log);
    // Only the outer widget knows the action so far, so the search passes the focused one and goes
    // on to its parent.
    EXPECT_EQ(ZRActionRouter::forWindow(&window)->targetForAction(u"copy:"_s), outer);
    inner->recorder.answer(u"copy:"_s, &log);
    // Nothing was registered with the router in between: the targets are asked afresh, and the
    // nearer widget now wins.
    EXPECT_EQ(ZRActionRouter::forWindow(&window)->targetForAction(u"copy:"_s), inner);
    // The focused widget heads the chain, ahead of the parents that contain it.
    EXPECT_EQ(ZRActionRouter::forWindow(&window)->responderChain().first(), inner);
}
