// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ui/ZRLibraryActionValidator.h"

#include "library/ZRDorvaneLibrary.h"

#include <QAction>

// Stores each action with its name and its own condition, and validates it on being added, on each
// libraryStateChanged signal and on revalidate(). While the library exists, its
// validateUserInterfaceItem() has the last word on the enabled state. A null library is accepted,
// and the actions are then disabled.
ZRLibraryActionValidator::ZRLibraryActionValidator(const std::shared_ptr<ZRDorvaneLibrary> &library,
                                                   QObject *parent)
    : QObject(parent)
    , m_library(library)
{
    if (library)
        connect(library.get(),
                &ZRDorvaneLibrary::libraryStateChanged,
                this,
                &ZRLibraryActionValidator::revalidate);
}

void ZRLibraryActionValidator::addAction(QAction *action,
                                         const QString &actionName,
                                         std::function<bool()> baseEnabled)
{
    m_entries.append({action, actionName, std::move(baseEnabled)});
    validate(m_entries.constLast());
}

void ZRLibraryActionValidator::revalidate()
{
    for (const Entry &entry : std::as_const(m_entries))
        validate(entry);
}

void ZRLibraryActionValidator::validate(const Entry &entry) const
{
    // The QPointer turns null when the action is destroyed; its entry stays in the list and is
    // skipped.
    if (!entry.action)
        return;
    // An empty std::function must not be called, as that throws std::bad_function_call.
    const bool base = entry.baseEnabled ? entry.baseEnabled() : true;
    const std::shared_ptr<ZRDorvaneLibrary> library = m_library.lock();
    // Without its library a command has nothing to act on.
    entry.action->setEnabled(library ? library->validateUserInterfaceItem(entry.name, base) : false);
}
