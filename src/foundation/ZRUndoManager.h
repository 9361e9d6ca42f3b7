// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqUndoManager.h"

#include <QString>

#include <mutex>

// An undo manager that can bracket work spanning many event-loop turns (an import) in one long group:
// the bracket is two marker actions on the stack, and one undo or redo runs everything between them.
// Undo and redo are disabled while a long group is open. Belongs to the main-queue context; main thread.
class ZRUndoManager : public ZqUndoManager
{
public:
    ZRUndoManager();

    void beginLongGroup();
    void endLongGroup();
    // The action of a marker when it is undone or redone: flips the flag and registers itself again.
    void longGroupMarker(const QString &marker);

    void undo() override;
    void redo() override;
    // Undoes (true) or redoes (false) one step, or a whole long group; returns how many steps ran.
    int undoWithFlag(bool undo);

    bool canUndo() const override;
    bool canRedo() const override;
    void removeAllActions() override;

    bool groupActive() const { return m_groupActive; }

    bool undoInsideLongGroup() const { return m_undoInsideLongGroup; }

private:
    void recordMarker(const QString &marker);

    bool m_groupActive = false;
    bool m_undoInsideLongGroup = false;
    std::recursive_mutex m_lock; // undoWithFlag() closes an open long group while holding it
};
