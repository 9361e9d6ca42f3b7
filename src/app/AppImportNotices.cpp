// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppImportNotices.h"

#include "foundation/ui/ZqUserNotifications.h"
#include "import/ZRImportNotification.h"

// Routes each import notice to the sender, turning its texts, user info and image into
// notification content. The route keeps the bare sender pointer and does not own it.
void zrInstallImportNotices(ZqNotificationSender *sender)
{
    zqSetImportNoticeRoute([sender](const ZRImportNotice &notice, std::function<void()> delivered) {
        ZqNotificationContent content;
        content.title = notice.title;
        // The service shows a summary and a body: the subtitle leads the body.
        QStringList lines;
        if (notice.subtitle && !notice.subtitle->isEmpty())
            lines.append(*notice.subtitle);
        if (!notice.body.isEmpty())
            lines.append(notice.body);
        // Empty parts were left out above, so "A" and "B" give two lines, while "B" alone gives
        // one line with no blank before it.
        content.subtitle = lines.join(QLatin1Char('\n'));
        content.userInfo = notice.userInfo;
        content.imagePath = notice.imagePath;
        sender->show(content, {}, [delivered = std::move(delivered)](quint32) { delivered(); });
    });
}
