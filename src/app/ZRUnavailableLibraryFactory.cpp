// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRUnavailableLibraryFactory.h"

#include "app/ZRLibraryControllerError.h"
#include "app/ZRLibraryDocument.h"

// Answers each request with a null library and the unavailable error through a queued call, so the
// completion runs from the event loop after open() has returned.
void ZRUnavailableLibraryFactory::open(const QUrl &, bool, Completion completion)
{
    QMetaObject::invokeMethod(
        this,
        [completion] {
            completion(nullptr,
                       std::make_exception_ptr(
                           ZRLibraryControllerError(ZRLibraryControllerError::Case::unavailable)));
        },
        Qt::QueuedConnection);
}
