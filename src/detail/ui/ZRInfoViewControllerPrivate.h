// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoHistorySlot.h"
#include "foundation/ZqNotificationObserver.h"

#include <QMetaObject>
#include <QPointer>

#include <memory>
#include <vector>

class QLabel;
class ZRInfoHistoryPanel;
class ZRLibraryRecords;
class ZRInfoFooterViewController;
class ZqListedView;

class ZRInfoViewControllerPrivate
{
public:
    std::weak_ptr<ZRLibraryRecords> library;
    QPointer<ZqListedView> listedView;
    // The note that stands in while no history view is registered, and the registered one, made when the
    // history is first shown.
    QPointer<QLabel> historyView;
    std::unique_ptr<ZRInfoHistoryPanel> historyPanel;
    std::unique_ptr<ZRInfoFooterViewController> footer;
    bool showingHistory = false;
    bool rebuildQueued = false;
    // A rebuild asked for while the user typed in one of the panels' fields, run once the field is left.
    bool rebuildAfterEditing = false;
    QMetaObject::Connection focusWatch;
    ZqNotificationObserver notifications{QStringLiteral("infoSidebar")};
    // While a document is shown: the library's events, its context's changes and its state.
    std::vector<QMetaObject::Connection> connections;
};
