// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqModifierKeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputEvent>
#include <QObject>

namespace
{

// Watches what the application dispatches: an input event makes its modifiers current, and an event
// that starts new work from the event loop (a timer, a queued call) ends that.
class CurrentEventTracker : public QObject
{
public:
    std::optional<Qt::KeyboardModifiers> modifiers;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ShortcutOverride:
        case QEvent::DragMove:
        case QEvent::Drop:
            if (auto *input = dynamic_cast<QInputEvent *>(event))
                modifiers = input->modifiers();
            break;
        case QEvent::Timer:
        case QEvent::MetaCall:
        case QEvent::SockAct:
            modifiers.reset();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

CurrentEventTracker *tracker()
{
    static CurrentEventTracker *instance = [] {
        auto *created = new CurrentEventTracker;
        created->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(created);
        return created;
    }();
    return instance;
}

bool isDown(Qt::KeyboardModifier modifier)
{
    const std::optional<Qt::KeyboardModifiers> &current = tracker()->modifiers;
    return current && current->testFlag(modifier);
}

// Install the tracker as soon as the application exists, so that the first query already knows the
// event being handled.
void installTracker()
{
    tracker();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installTracker)

bool zqIsShiftKeyDown()
{
    return isDown(Qt::ShiftModifier);
}

bool zqIsOptionKeyDown()
{
    return isDown(Qt::AltModifier);
}

bool zqIsCommandKeyDown()
{
    return isDown(Qt::ControlModifier);
}
