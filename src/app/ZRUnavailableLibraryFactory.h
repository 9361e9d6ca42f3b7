// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "app/ZRLibraryFactory.h"

#include <QObject>

// The factory of a build without the library document: every open reports the unavailable error, so
// that the shell runs and says so instead of failing silently.
class ZRUnavailableLibraryFactory : public QObject, public ZRLibraryFactory
{
    Q_OBJECT
public:
    using QObject::QObject;

    void open(const QUrl &url, bool display, Completion completion) override;
};
