// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class ZqNotificationSender;

// Shows the notices of finished imports through the desktop's notification service for the whole run;
// the sender must outlive the application's event loop. Main thread.
void zrInstallImportNotices(ZqNotificationSender *sender);
