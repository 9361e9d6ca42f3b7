// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;

// Records undo actions in groups, on an undo and a redo stack. Undoing a group runs its actions newest
// first; what they register meanwhile becomes the group's redo, and redoing registers undo again. With
// grouping by event (the default), a registration outside any group opens one that closes at the next
// turn of the Qt event loop. Used on the main thread; actions run with no lock of the manager held.
class ZqUndoManager
{
public:
    using Action = std::function<void()>;

    ZqUndoManager();
    virtual ~ZqUndoManager();
    ZqUndoManager(const ZqUndoManager &) = delete;
    ZqUndoManager &operator=(const ZqUndoManager &) = delete;

    void registerUndo(Action action);
    void beginUndoGrouping();
    // Closing a group with nothing in it records nothing. Without an open group it does nothing.
    void endUndoGrouping();
    int groupingLevel() const;
    bool groupsByEvent() const;
    void setGroupsByEvent(bool groupsByEvent);

    // Names the group being recorded, or else the newest undo group.
    void setActionName(const QString &name);
    QString undoActionName() const;
    QString redoActionName() const;

    virtual bool canUndo() const;
    virtual bool canRedo() const;
    // Closes a group opened by an event first; refused while the caller has a group of its own open.
    virtual void undo();
    virtual void redo();
    virtual void removeAllActions();

    bool isUndoing() const { return m_undoing; }

    bool isRedoing() const { return m_redoing; }

    // While registration is off (nested: each off needs its on), registrations are dropped: for changes
    // that are no edit of the user's, such as the choices a dialog keeps for next time.
    void disableUndoRegistration();
    void enableUndoRegistration();

    bool isUndoRegistrationEnabled() const { return m_registrationOff == 0; }

private:
    struct Group {
        std::vector<Action> actions;
        QString actionName;
    };

    // An action that throws ends the run as below, and the exception goes on to the caller.
    void runGroup(std::vector<Group> &from, bool undoing);
    // Closes the groups the run left open and puts the way back on the opposite stack.
    void endRun(const QString &actionName, bool undoing);
    void closeEventGroup();

    std::vector<Group> m_undoStack;
    std::vector<Group> m_redoStack;
    std::vector<Group> m_openGroups;
    bool m_groupsByEvent = true;
    bool m_eventGroupOpen = false;
    bool m_undoing = false;
    bool m_redoing = false;
    int m_registrationOff = 0;
    std::unique_ptr<QObject> m_eventContext; // ends the event group; gone with the manager
};

// Keeps a manager's registration off for its lifetime; a null manager is left alone.
class ZqUndoRegistrationOff
{
public:
    explicit ZqUndoRegistrationOff(ZqUndoManager *manager);
    ~ZqUndoRegistrationOff();
    ZqUndoRegistrationOff(const ZqUndoRegistrationOff &) = delete;
    ZqUndoRegistrationOff &operator=(const ZqUndoRegistrationOff &) = delete;

private:
    ZqUndoManager *m_manager;
};
