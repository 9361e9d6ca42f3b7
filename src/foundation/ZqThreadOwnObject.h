// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqLogger.h"

#include <QCoreApplication>

#include <memory>

// The calling thread's own Object, made by `make` at the thread's first call and destroyed when the thread
// ends, on that thread: for objects that cost much to make and must not be entered from two threads, such
// as a script engine. One object per thread and Object type. Script engines need the application object:
// while there is none, nothing is made and the answer is null, and `missing` is logged as an error. Any
// thread.
template <typename Object>
Object *zqThreadOwnObject(std::unique_ptr<Object> (*make)(), const QString &missing)
{
    thread_local std::unique_ptr<Object> object;
    if (!object) {
        if (!QCoreApplication::instance()) {
            zqLogError(missing);
            return nullptr;
        }
        object = make();
    }
    return object.get();
}
