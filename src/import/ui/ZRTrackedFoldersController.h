// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewControllerBase.h"

#include <memory>

class ZRLibraryRecords;

// Hosts the observed folders' pane where a view controller is expected (the library settings' tab): its
// view is a ZRTrackedFoldersPane over the library, held weakly. Main thread.
class ZRTrackedFoldersController : public ZqViewControllerBase
{
    Q_OBJECT

public:
    explicit ZRTrackedFoldersController(const std::shared_ptr<ZRLibraryRecords> &library,
                                        QObject *parent = nullptr);
    ~ZRTrackedFoldersController() override;

protected:
    QWidget *loadView() override;

private:
    std::weak_ptr<ZRLibraryRecords> m_library;
};
