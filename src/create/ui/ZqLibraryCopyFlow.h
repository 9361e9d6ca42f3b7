// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "create/ui/ZqLibraryCopyJob.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QWidget;
class ZRDorvaneLibrary;

// The name a copy of the library at the URL is offered under: its name without extension, a blank, the
// localised appendix, and the extension again when there is one ("Expenses 2024 Copy.dorvane-kestrum");
// "Dorvane Kestrum" and the appendix without a URL.
QString zqProposedCopyName(const std::optional<QUrl> &libraryUrl);

// The "Save a Copy" commands of a library window (isFolder: a plain folder instead of a package): while
// the library is ready, shows the duplicate dialog, and on confirmation starts a ZqLibraryCopyJob over
// the window with the dialog's choices. The dialog refuses the library itself, a folder holding it and a
// place inside it before anything at the location goes to the Trash. Nothing happens while the library
// starts or closes. Main thread.
void zqSaveCopyAs(const std::shared_ptr<ZRDorvaneLibrary> &library,
                  bool isFolder,
                  QWidget *parent,
                  ZqLibraryCopyJob::OpenLibrary openLibrary,
                  LibraryCopyPrompts prompts = LibraryCopyPrompts::alerts());
