// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The life of a library document: initializing -> ready -> closing -> closed, or initializing -> closing
// -> closed. The raw values are what selector-style callers and the state notification carry.
enum class LibraryState { initializing = 0, ready = 1, closing = 2, closed = 3 };

// None for a raw value outside 0...3.
std::optional<LibraryState> libraryStateFromRaw(int raw);
// "initializing", "ready", "closing", "closed".
QString libraryStateDescription(LibraryState state);

// Posted on the main thread for every assignment of a library's state (equal ones too): object the
// library, user info "state" and "oldState" (the raw values).
inline const QString ZRLibraryStateDidChange = QStringLiteral("ZRLibraryStateDidChange");
