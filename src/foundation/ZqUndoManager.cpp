// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqUndoManager.h"

#include "foundation/ZqLogger.h"

#include <QObject>
#include <QTimer>

#include <utility>

// Collects registered actions in a stack of open groups, moves a finished outermost group to the
// undo or redo stack and replays groups from there. Recording also serves the replay: while
// runGroup runs, registerUndo fills a group that endRun puts on the opposite stack. The outermost
// group may be one opened for an event, which a zero timer closes unless undo, redo or the caller
// does so earlier.
ZqUndoManager::ZqUndoManager()
    : m_eventContext(std::make_unique<QObject>())
{
}

ZqUndoManager::~ZqUndoManager() = default;

void ZqUndoManager::registerUndo(Action action)
{
    if (!action || m_registrationOff > 0)
        return;
    if (m_openGroups.empty()) {
        if (!m_groupsByEvent) {
            zqLogError(QStringLiteral("#undo registration outside an undo group was dropped"));
            return;
        }
        beginUndoGrouping();
        m_eventGroupOpen = true;
        // The timer is bound to m_eventContext, which is destroyed with the manager, so the
        // callback cannot run on a dead manager.
        QTimer::singleShot(0, m_eventContext.get(), [this] { closeEventGroup(); });
    }
    // A new change makes the undone ones unreachable, except while undo or redo records the way back.
    if (!m_undoing && !m_redoing)
        m_redoStack.clear();
    m_openGroups.back().actions.push_back(std::move(action));
}

void ZqUndoManager::beginUndoGrouping()
{
    m_openGroups.emplace_back();
}

void ZqUndoManager::endUndoGrouping()
{
    if (m_openGroups.empty())
        return;
    Group group = std::move(m_openGroups.back());
    m_openGroups.pop_back();
    if (m_openGroups.empty())
        m_eventGroupOpen = false;
    if (group.actions.empty())
        return;
    if (!m_openGroups.empty()) {
        // A nested group becomes part of the one around it.
        Group &outer = m_openGroups.back();
        // Appending keeps the order of registration: A outside, then B and C nested, gives A, B,
        // C, which undo runs as C, B, A.
        for (auto &action : group.actions)
            outer.actions.push_back(std::move(action));
        if (outer.actionName.isEmpty())
            outer.actionName = group.actionName;
        return;
    }
    (m_undoing ? m_redoStack : m_undoStack).push_back(std::move(group));
}

int ZqUndoManager::groupingLevel() const
{
    return static_cast<int>(m_openGroups.size());
}

bool ZqUndoManager::groupsByEvent() const
{
    return m_groupsByEvent;
}

void ZqUndoManager::setGroupsByEvent(bool groupsByEvent)
{
    m_groupsByEvent = groupsByEvent;
}

void ZqUndoManager::setActionName(const QString &name)
{
    // The outermost group is named because it is the one that reaches a stack. If it closes empty,
    // the name is lost with it; during a run, endRun replaces the name.
    if (!m_openGroups.empty())
        m_openGroups.front().actionName = name;
    else if (!m_undoStack.empty())
        m_undoStack.back().actionName = name;
}

QString ZqUndoManager::undoActionName() const
{
    return m_undoStack.empty() ? QString() : m_undoStack.back().actionName;
}

QString ZqUndoManager::redoActionName() const
{
    return m_redoStack.empty() ? QString() : m_redoStack.back().actionName;
}

bool ZqUndoManager::canUndo() const
{
    if (!m_undoStack.empty())
        return true;
    // An event's group counts because undo closes it first; a group the caller opened would make
    // undo refuse.
    return m_openGroups.size() == 1 && m_eventGroupOpen && !m_openGroups.front().actions.empty();
}

bool ZqUndoManager::canRedo() const
{
    return !m_redoStack.empty();
}

void ZqUndoManager::undo()
{
    if (m_eventGroupOpen && m_openGroups.size() == 1)
        endUndoGrouping();
    if (!m_openGroups.empty()) {
        zqLogError(QStringLiteral("#undo undo refused while an undo group is open"));
        return;
    }
    runGroup(m_undoStack, true);
}

void ZqUndoManager::redo()
{
    if (m_eventGroupOpen && m_openGroups.size() == 1)
        endUndoGrouping();
    if (!m_openGroups.empty()) {
        zqLogError(QStringLiteral("#undo redo refused while an undo group is open"));
        return;
    }
    runGroup(m_redoStack, false);
}

void ZqUndoManager::removeAllActions()
{
    m_undoStack.clear();
    m_redoStack.clear();
    // The run flags and the registration count stay untouched, so a run in progress and open
    // disable calls can still end in order.
    m_openGroups.clear();
    m_eventGroupOpen = false;
}

void ZqUndoManager::runGroup(std::vector<Group> &from, bool undoing)
{
    if (from.empty() || m_undoing || m_redoing)
        return;
    // The group is moved out before it runs, because an action may call removeAllActions and clear
    // the stack it came from.
    Group group = std::move(from.back());
    from.pop_back();
    (undoing ? m_undoing : m_redoing) = true;
    // What the actions register now is the way back; it lands on the opposite stack.
    beginUndoGrouping();
    try {
        // If A and B are undone as B, A, their counterparts are recorded in that order, and redo,
        // again running backwards, restores A before B.
        for (auto action = group.actions.rbegin(); action != group.actions.rend(); ++action)
            (*action)();
    } catch (...) {
        // The actions that ran are undone (or redone) and their way back is kept; the failed group's rest
        // is dropped. Left open, the run would refuse every later undo and redo and keep what follows.
        zqLogError(QStringLiteral("#undo an undo action failed; the rest of its group was dropped"));
        endRun(group.actionName, undoing);
        throw;
    }
    endRun(group.actionName, undoing);
}

void ZqUndoManager::endRun(const QString &actionName, bool undoing)
{
    if (m_openGroups.size() > 1)
        zqLogError(QStringLiteral("#undo an undo action left a group open"));
    while (m_openGroups.size() > 1)
        endUndoGrouping();
    // Nothing is open here if an action called removeAllActions; there is then no way back to
    // store, but the run flag must still be reset.
    if (!m_openGroups.empty()) {
        Group back = std::move(m_openGroups.back());
        m_openGroups.pop_back();
        if (!back.actions.empty()) {
            back.actionName = actionName;
            (undoing ? m_redoStack : m_undoStack).push_back(std::move(back));
        }
    }
    (undoing ? m_undoing : m_redoing) = false;
}

void ZqUndoManager::closeEventGroup()
{
    // The group may have been closed before the timer fired.
    if (!m_eventGroupOpen)
        return;
    while (m_openGroups.size() > 1)
        endUndoGrouping();
    endUndoGrouping();
}

void ZqUndoManager::disableUndoRegistration()
{
    ++m_registrationOff;
}

void ZqUndoManager::enableUndoRegistration()
{
    // The count stops at zero: at -1, the next disable would bring it to 0 and leave registration
    // on.
    if (m_registrationOff > 0)
        --m_registrationOff;
}

ZqUndoRegistrationOff::ZqUndoRegistrationOff(ZqUndoManager *manager)
    : m_manager(manager)
{
    if (m_manager)
        m_manager->disableUndoRegistration();
}

// The manager is not owned and must outlive this object.
ZqUndoRegistrationOff::~ZqUndoRegistrationOff()
{
    if (m_manager)
        m_manager->enableUndoRegistration();
}
