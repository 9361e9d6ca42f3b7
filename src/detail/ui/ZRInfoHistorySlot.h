// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewController.h"

#include <QString>

#include <functional>
#include <memory>

class ZRLibraryRecords;

// The history panel the info sidebar shows in place of its panels: a view controller told which document
// to show. The history web view, which lies above the detail pane, registers its maker here. Main thread.
class ZRInfoHistoryPanel
{
public:
    virtual ~ZRInfoHistoryPanel() = default;

    virtual ZqViewController &historyController() = 0;
    // Shows the history of the document with the uid; each call tells the view again.
    virtual void showHistoryOf(const QString &documentUid) = 0;
};

using ZRInfoHistoryMaker =
    std::function<std::unique_ptr<ZRInfoHistoryPanel>(const std::shared_ptr<ZRLibraryRecords> &)>;

// Main thread, at start-up; an empty maker leaves the sidebar with its note that there is no history.
void zrRegisterInfoHistory(ZRInfoHistoryMaker maker);

// The registered panel for the library; none when nothing registered.
std::unique_ptr<ZRInfoHistoryPanel> zrMakeInfoHistory(const std::shared_ptr<ZRLibraryRecords> &library);
