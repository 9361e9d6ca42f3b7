// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportSession.h"

#include <QGuiApplication>

namespace
{

// Holds the options of one import batch and the set of source files to be trashed afterwards. The
// keys held at construction decide the alt mode, once for the whole batch.
Qt::KeyboardModifiers heldModifiers()
{
    // Without a display there is no event whose keys could be held.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Qt::NoModifier;
    return QGuiApplication::keyboardModifiers();
}

} // namespace

ZRImportSession::ZRImportSession()
    : ZRImportSession(heldModifiers())
{
}

ZRImportSession::ZRImportSession(Qt::KeyboardModifiers modifiers)
    : date(QDateTime::currentDateTime())
    , isAltMode(altModeFor(modifiers))
{
}

bool ZRImportSession::altModeFor(Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::ShiftModifier))
        return true;
    return modifiers.testFlag(Qt::ControlModifier);
}

void ZRImportSession::markForMove(const QUrl &source)
{
    std::lock_guard guard(m_lock);
    m_movedSources.insert(source.adjusted(QUrl::NormalizePathSegments));
}

bool ZRImportSession::shouldMoveAfterImport(const QUrl &source) const
{
    // The batch-wide flag answers first, without taking the lock.
    if (deleteAfterImport)
        return true;
    std::lock_guard guard(m_lock);
    return m_movedSources.contains(source.adjusted(QUrl::NormalizePathSegments));
}
