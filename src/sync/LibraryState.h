#pragma once

// Where an open library is in its life; the sync engine stops reading once it is closing.
enum class LibraryState { initializing = 0, ready = 1, closing = 2, closed = 3 };
