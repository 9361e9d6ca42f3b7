// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class QMimeData;
class ZRUndoManager;

// What a library window asks of the library it shows: the undo manager of its edits and the import of
// what is dropped on it. The window's controller answers for the library it holds. Main thread.
class ZRWindowLibraryAccess
{
public:
    virtual ~ZRWindowLibraryAccess() = default;

    // Null without a library or without a context.
    virtual ZRUndoManager *windowUndoManager() const = 0;
    // True when something the data carries was handed to the library's import.
    virtual bool importDropped(const QMimeData &data) = 0;
};
