// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The demo libraries this process wrote, each with the bytes of the "fake.json" it left in the folder.
// Opening acts only on such a file: a "fake.json" that came with a library from elsewhere could otherwise
// attach files to any document of it. Thread-safe.

// Remembers the demo library at the folder (links resolved) and its "fake.json".
void zqRememberFakeLibrary(const QString &folder, const QByteArray &fakeJson);

// True, forgetting the entry, when this process wrote the folder's demo with exactly these bytes.
bool zqTakeFakeLibrary(const QString &folder, const QByteArray &fakeJson);
