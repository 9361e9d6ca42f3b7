// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRUndoManager.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace
{

// Records undo and redo of numbered changes; each change re-registers its inverse as the platform's
// undo actions do.
class Changes
{
public:
    explicit Changes(ZRUndoManager &manager)
        : m_manager(manager)
    {
    }

    // One change in its own undo group, as separate event-loop turns would make them.
    void change(int number)
    {
        m_manager.beginUndoGrouping();
        registerUndoOf(number);
        m_manager.endUndoGrouping();
    }

    QStringList log;

private:
    void registerUndoOf(int number)
    {
        m_manager.registerUndo([this, number] {
            log << QStringLiteral("undo %1").arg(number);
            registerRedoOf(number);
        });
    }

    void registerRedoOf(int number)
    {
        m_manager.registerUndo([this, number] {
            log << QStringLiteral("redo %1").arg(number);
            registerUndoOf(number);
        });
    }

    ZRUndoManager &m_manager;
};

} // namespace

TEST(ZRUndoManagerTest, OneUndoRunsTheWholeLongGroupAndOneRedoRunsItForwards)
{
    ZRUndoManager manager;
    manager.setGroupsByEvent(false);
    Changes changes(manager);
    manager.beginLongGroup();
    for (int i = 1; i <= 3; ++i)
        changes.change(i);
    manager.endLongGroup();
    EXPECT_TRUE(manager.canUndo());
    EXPECT_EQ(manager.undoActionName(), QStringLiteral("Import"));

    EXPECT_EQ(manager.undoWithFlag(true), 5); // end marker, three changes, begin marker
    EXPECT_EQ(changes.log, QStringList({"undo 3", "undo 2", "undo 1"}));
    EXPECT_FALSE(manager.canUndo());
    EXPECT_FALSE(manager.undoInsideLongGroup());
    ASSERT_TRUE(manager.canRedo());

    changes.log.clear();
    EXPECT_EQ(manager.undoWithFlag(false), 5);
    EXPECT_EQ(changes.log, QStringList({"redo 1", "redo 2", "redo 3"}));
    EXPECT_TRUE(manager.canUndo());
    EXPECT_FALSE(manager.canRedo());

    // And back again through the ordinary entry point.
    changes.log.clear();
    manager.undo();
    EXPECT_EQ(changes.log, QStringList({"undo 3", "undo 2", "undo 1"}));
}

TEST(ZRUndoManagerTest, PlainStepOutsideLongGroupsRunsOnce)
{
    ZRUndoManager manager;
    manager.setGroupsByEvent(false);
    Changes changes(manager);
    changes.change(1);
    changes.change(2);
    EXPECT_EQ(manager.undoWithFlag(true), 1);
    EXPECT_EQ(changes.log, QStringList{"undo 2"});
    EXPECT_EQ(manager.undoWithFlag(false), 1);
    EXPECT_EQ(changes.log, QStringList({"undo 2", "redo 2"}));
}

TEST(ZRUndoManagerTest, UndoWhileLongGroupIsOpenClosesItFirst)
{
    ZRUndoManager manager;
    manager.setGroupsByEvent(false);
    Changes changes(manager);
    changes.change(0);
    manager.beginLongGroup();
    changes.change(1);
    changes.change(2);
    EXPECT_FALSE(manager.canUndo()); // the stack holds actions, yet a long group is open
    EXPECT_FALSE(manager.canRedo());
    EXPECT_EQ(manager.undoWithFlag(true), 4);
    EXPECT_FALSE(manager.groupActive());
    EXPECT_EQ(changes.log, QStringList({"undo 2", "undo 1"}));
    EXPECT_TRUE(manager.canUndo()); // change 0 is still there, on its own
    manager.undo();
    EXPECT_EQ(changes.log, QStringList({"undo 2", "undo 1", "undo 0"}));
}

TEST(ZRUndoManagerTest, SecondBeginRecordsOnlyOneMarker)
{
    ZRUndoManager manager;
    manager.setGroupsByEvent(false);
    Changes changes(manager);
    manager.beginLongGroup();
    manager.beginLongGroup();
    changes.change(1);
    manager.endLongGroup();
    manager.endLongGroup(); // no group open: records nothing
    EXPECT_EQ(manager.undoWithFlag(true), 3);
    EXPECT_FALSE(manager.canUndo()); // nothing left: a second begin marker would still be here
}

TEST(ZRUndoManagerTest, RemoveAllActionsInALongGroupLeavesNoneOpen)
{
    ZRUndoManager manager;
    manager.setGroupsByEvent(false);
    Changes changes(manager);
    manager.beginLongGroup();
    changes.change(1);
    manager.removeAllActions();
    EXPECT_FALSE(manager.groupActive());
    EXPECT_FALSE(manager.canUndo());
    manager.endLongGroup();
    EXPECT_FALSE(manager.canUndo()); // no end marker was recorded
    changes.change(2);
    EXPECT_EQ(manager.undoWithFlag(true), 1);
    EXPECT_EQ(changes.log, QStringList{"undo 2"});
}

TEST(ZRUndoManagerTest, CannotUndoInsideAnOpenGroup)
{
    ZRUndoManager manager;
    manager.setGroupsByEvent(false);
    Changes changes(manager);
    changes.change(1);
    manager.beginUndoGrouping();
    EXPECT_FALSE(manager.canUndo());
    manager.endUndoGrouping();
    EXPECT_TRUE(manager.canUndo());
}
