// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqUndoManager.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// A value whose setter registers its own way back, as the store's setters do.
struct UndoableValue {
    // A reference, so the manager must outlive the value. The tests declare the manager first,
    // which makes it the last to be destroyed.
    ZqUndoManager &manager;
    int value = 0;

    void set(int next)
    {
        // The old value is read before the assignment and copied into the action. For 0 to 1 the
        // action is set(0). Run by undo(), it goes through this same setter and registers set(1),
        // which is how the redo comes about.
        const int previous = value;
        value = next;
        manager.registerUndo([this, previous] { set(previous); });
    }
};

} // namespace

TEST(ZqUndoManagerTest, RegistrationsOfOneEventTurnFormOneGroup)
{
    ZqUndoManager manager;
    QStringList log;
    manager.registerUndo([&] { log << QStringLiteral("a"); });
    manager.registerUndo([&] { log << QStringLiteral("b"); });
    EXPECT_EQ(manager.groupingLevel(), 1);
    QCoreApplication::processEvents(); // the turn ends: the group closes
    EXPECT_EQ(manager.groupingLevel(), 0);
    // The turn has ended, so this registration opens a second group. The first undo therefore logs
    // c alone, and the second runs the earlier group backwards, b before a.
    manager.registerUndo([&] { log << QStringLiteral("c"); });
    manager.undo(); // closes the open event group first
    EXPECT_EQ(log, QStringList{QStringLiteral("c")});
    manager.undo();
    EXPECT_EQ(log, QStringList({QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_FALSE(manager.canUndo());
    QCoreApplication::processEvents();
}

// Also when an undo action throws (a store read that fails): the undo ends there, what ran can be redone,
// the rest of the group is dropped, and undo and redo go on as before.
TEST(ZqUndoManagerTest, UndoRecordsRedoAndANewChangeDropsIt)
{
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "an action throws" : "plain");
        ZqUndoManager manager;
        manager.setGroupsByEvent(false);
        UndoableValue undoable{manager};
        int &value = undoable.value;
        const auto set = [&undoable](int next) { undoable.set(next); };
        manager.beginUndoGrouping();
        // Registered before set(1), so it runs after it on undo: set(0) restores the value and
        // registers its redo, then this action throws.
        if (throws) {
            manager.registerUndo([&manager] {
                manager.beginUndoGrouping(); // left open by the throw
                throw std::runtime_error("unreadable");
            });
        }
        set(1);
        // The name belongs to the group that is open here, so it must be set before
        // endUndoGrouping(). It moves along with the group to the redo side.
        manager.setActionName(QStringLiteral("Set"));
        manager.endUndoGrouping();
        EXPECT_EQ(manager.undoActionName(), QStringLiteral("Set"));
        if (throws)
            EXPECT_THROW(manager.undo(), std::runtime_error);
        else
            manager.undo();
        EXPECT_EQ(value, 0);
        EXPECT_FALSE(manager.isUndoing());
        // In the throwing pass the action opened a group and never closed it. Level 0 shows that
        // undo() cleaned up that group too.
        EXPECT_EQ(manager.groupingLevel(), 0);
        EXPECT_FALSE(manager.canUndo());
        EXPECT_TRUE(manager.canRedo());
        EXPECT_EQ(manager.redoActionName(), QStringLiteral("Set"));
        manager.redo();
        EXPECT_EQ(value, 1);
        manager.undo();
        // After the undo the value is 0 and set(1) waits on the redo stack. Closing a group with a
        // new change must empty that stack, so the redo further down gives 5 and not 1.
        manager.beginUndoGrouping();
        set(5);
        manager.endUndoGrouping();
        EXPECT_FALSE(manager.canRedo());
        manager.undo();
        EXPECT_EQ(value, 0);
        manager.redo();
        EXPECT_EQ(value, 5);
    }
}

TEST(ZqUndoManagerTest, RegistrationsWhileOffAreDroppedAndLeaveTheRedoStack)
{
    ZqUndoManager manager;
    manager.setGroupsByEvent(false);
    UndoableValue undoable{manager};
    int &value = undoable.value;
    const auto set = [&undoable](int next) { undoable.set(next); };
    manager.beginUndoGrouping();
    set(1);
    manager.endUndoGrouping();
    manager.undo();
    ASSERT_TRUE(manager.canRedo());
    {
        // The two switches nest and are destroyed in reverse order. Registration must come back
        // when the outer one ends, which takes counting or restoring and not a plain flag set by
        // the constructors.
        const ZqUndoRegistrationOff outer(&manager);
        const ZqUndoRegistrationOff inner(&manager);
        manager.beginUndoGrouping();
        set(7);
        manager.endUndoGrouping();
    }
    EXPECT_TRUE(manager.isUndoRegistrationEnabled());
    EXPECT_FALSE(manager.canUndo());
    // The unrecorded change left the value at 7 with set(1) still on the redo stack. The redo runs
    // set(1), which reads 7 as the previous value, so the following undo returns to 7 and not to
    // 0.
    manager.redo();
    EXPECT_EQ(value, 1);
    manager.undo();
    EXPECT_EQ(value, 7);
    // A null manager must be accepted by both the constructor and the destructor, which runs at
    // the end of the test.
    const ZqUndoRegistrationOff none(nullptr);
}

TEST(ZqUndoManagerTest, NestedGroupsUndoAsOneAndEmptyGroupsRecordNothing)
{
    ZqUndoManager manager;
    manager.setGroupsByEvent(false);
    QStringList log;
    // Closing a group that received no registration must not leave an undo step that does nothing.
    manager.beginUndoGrouping();
    manager.endUndoGrouping();
    EXPECT_FALSE(manager.canUndo());
    manager.beginUndoGrouping();
    manager.registerUndo([&] { log << QStringLiteral("outer"); });
    manager.beginUndoGrouping();
    manager.registerUndo([&] { log << QStringLiteral("inner"); });
    manager.endUndoGrouping();
    manager.endUndoGrouping();
    // With event grouping off there is no group to open by itself, so the action is discarded and
    // the undo below starts with the inner entry.
    manager.registerUndo([&] { log << QStringLiteral("dropped"); }); // outside a group, no event grouping
    manager.undo();
    EXPECT_EQ(log, QStringList({QStringLiteral("inner"), QStringLiteral("outer")}));
    EXPECT_FALSE(manager.canUndo());
}
