// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewControllerBase.h"

// The loading overlay of a library window: a title, a large spinning indicator, the loading status of
// the opening (ZqLoadingStatus::shared(), followed as it changes) and a link to the help page about slow
// openings when there is a help page. Main thread.
class ZqOverlayViewController : public ZqViewControllerBase
{
    Q_OBJECT

public:
    using ZqViewControllerBase::ZqViewControllerBase;

protected:
    QWidget *loadView() override;
};

// The spinning indicator above the status line that follows the loading status; the overlay shows it,
// and the password form once the password is accepted.
QWidget *zqMakeLoadingStatusWidget(QWidget *parent);
