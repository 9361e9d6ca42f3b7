// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ui/ZRLibraryActionValidator.h"

#include "library/LibraryFixture.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Follows one library through startup, ready and closed, and checks which actions the validator
// leaves enabled in each phase. The guarded names are registered without a condition and depend on
// the library alone, while the log action stays enabled throughout startup. The export action must
// pass a condition of its own as well.
TEST(ZRLibraryActionValidatorTest, LibraryCommandsAreEnabledOnlyWhileTheLibraryIsReady)
{
    LibraryFixture fixture;
    fixture.holdStartup = true;
    std::shared_ptr<ZRDorvaneLibrary> library = fixture.read();
    QObject window;
    ZRLibraryActionValidator validator(library, &window);
    QList<QAction *> guarded;
    for (const QString &name : ZRDorvaneLibrary::startupGuardedActions()) {
        guarded.append(new QAction(name, &window));
        validator.addAction(guarded.back(), name);
    }
    auto *log = new QAction(&window);
    validator.addAction(log, QStringLiteral("doShowLog:"));
    bool exportPossible = false;
    auto *exportAction = new QAction(&window);
    // The condition captures the flag by reference, so a later change of the flag is seen the next
    // time the validator asks.
    validator.addAction(exportAction, QStringLiteral("doExport:"), [&exportPossible] {
        return exportPossible;
    });
    // Pins the length of the list. With an empty one the loops would pass without checking
    // anything, and back() would have no element.
    ASSERT_EQ(guarded.size(), 12);
    for (QAction *action : guarded)
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_TRUE(log->isEnabled());

    // The notification is posted once, so the library must first have an engine and a context.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.engines.empty() && library->moc(); }, 5000));
    ZqNotificationCenter::defaultCenter().post(zq_didFinishStartupSync);
    ASSERT_TRUE(LibraryFixture::waitForState(*library, LibraryState::ready));
    // The actions may follow the state change a little later, hence a second wait. It watches the
    // last action, and the loop then checks the others.
    ASSERT_TRUE(QTest::qWaitFor([&] { return guarded.back()->isEnabled(); }, 2000));
    for (QAction *action : guarded)
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    EXPECT_FALSE(exportAction->isEnabled()); // its own condition still holds it back
    exportPossible = true;
    // Flipping a bool tells nobody, so the validator has to be asked to evaluate the conditions
    // again.
    validator.revalidate();
    EXPECT_TRUE(exportAction->isEnabled());

    library->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !guarded.back()->isEnabled(); }, 2000));
}

} // namespace
