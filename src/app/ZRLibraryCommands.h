// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class ZRActionTable;
class ZROpenedLibrary;

// The library's menu and toolbar commands as its window's library target answers them: sync, import
// (the open panel and the window's import menu), export, a new empty document and the online help. Each is
// enabled as the library validates it (the guarded ones only while it is ready). Main thread.
void zrAddLibraryCommands(ZRActionTable &commands, ZROpenedLibrary &document);
