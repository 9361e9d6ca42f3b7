// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>

// A window that edits a library's records, as the library sees it: before the library saves, and when
// it closes, a value still being edited goes to its record. The interface layer registers one for as long
// as the window lives; the library holds it weakly. Main thread.
class ZRLibraryEditingHost : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Hands a value still being edited in the window to its record.
    virtual void endEditing() = 0;
};
