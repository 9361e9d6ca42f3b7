// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRUndoManager.h"

#include "foundation/NimLog.h"
#include "foundation/ZqLocalizedString.h"

namespace
{

void undoLog(const char *function, int line, const QString &message)
{
    NimLog::sharedObject().logLevel(ZqLogLevel_debug, __FILE__, function, line, std::nullopt, message);
}

} // namespace

ZRUndoManager::ZRUndoManager() = default;

void ZRUndoManager::beginLongGroup()
{
    std::lock_guard guard(m_lock);
    if (m_groupActive)
        return;
    undoLog("beginLongGroup", __LINE__, QStringLiteral("Undo: Begin Long Group"));
    m_groupActive = true;
    recordMarker(QStringLiteral("begin"));
}

void ZRUndoManager::endLongGroup()
{
    std::lock_guard guard(m_lock);
    if (!m_groupActive)
        return;
    undoLog("endLongGroup", __LINE__, QStringLiteral("Undo: End Long Group"));
    m_groupActive = false;
    recordMarker(QStringLiteral("end"));
}

void ZRUndoManager::recordMarker(const QString &marker)
{
    beginUndoGrouping();
    registerUndo([this, marker] { longGroupMarker(marker); });
    setActionName(zqLocalized(QStringLiteral("Import")));
    endUndoGrouping();
}

void ZRUndoManager::longGroupMarker(const QString &marker)
{
    m_undoInsideLongGroup = !m_undoInsideLongGroup;
    undoLog("longGroupMarker:",
            __LINE__,
            QStringLiteral("Undo: Long Marker = %1 | %2")
                .arg(m_undoInsideLongGroup ? QStringLiteral("1") : QStringLiteral("0"), marker));
    // Registered during undo it lands on the redo stack, and the other way round.
    registerUndo([this, marker] { longGroupMarker(marker); });
}

void ZRUndoManager::undo()
{
    undoWithFlag(true);
}

void ZRUndoManager::redo()
{
    undoWithFlag(false);
}

int ZRUndoManager::undoWithFlag(bool undo)
{
    std::lock_guard guard(m_lock);
    endLongGroup();
    int count = 1;
    for (;;) {
        if (undo)
            ZqUndoManager::undo();
        else
            ZqUndoManager::redo();
        if (!m_undoInsideLongGroup || !(undo ? canUndo() : canRedo()))
            break;
        ++count;
    }
    undoLog("undoWithFlag:",
            __LINE__,
            QStringLiteral("Undo: %1, %2 times")
                .arg(undo ? QStringLiteral("undo") : QStringLiteral("redo"), QString::number(count)));
    m_undoInsideLongGroup = false;
    return count;
}

bool ZRUndoManager::canUndo() const
{
    return ZqUndoManager::canUndo() && groupingLevel() == 0 && !m_groupActive;
}

bool ZRUndoManager::canRedo() const
{
    return ZqUndoManager::canRedo() && groupingLevel() == 0 && !m_groupActive;
}

void ZRUndoManager::removeAllActions()
{
    std::lock_guard guard(m_lock);
    m_groupActive = false;
    m_undoInsideLongGroup = false;
    undoLog("removeAllActions", __LINE__, QStringLiteral("Undo: removeAllActions"));
    ZqUndoManager::removeAllActions();
}
