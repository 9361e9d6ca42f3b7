// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

class ZRDorvaneLibraryFactory;

// Writes a demo library of 25 documents into the folder, opens it in the library window as the menu's
// demo action does, waits until its documents carry their rendered invoices, and saves the window with
// all documents listed and the first one shown ("demo-library-window.png" in output). Main thread;
// answers whether the picture was saved.
bool zrShootDemoLibrary(ZRDorvaneLibraryFactory &factory, const QString &folder, const QString &output);
