// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "web/LocalWebServer.h"

#include <QMetaObject>

#include <memory>

class ZRLibraryRecords;

class ZRLocalWebServerPrivate
{
public:
    // The library the server was made for, and the server; both empty while none runs.
    std::weak_ptr<ZRLibraryRecords> library;
    std::unique_ptr<LocalWebServer> server;
    QMetaObject::Connection closingWatch;
};
