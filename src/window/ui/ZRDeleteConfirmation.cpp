// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRDeleteConfirmation.h"

#include "foundation/ZqLocalizedString.h"

using namespace Qt::StringLiterals;

// Builds the delete question separately from running it and reducing the response to a bool.
ZqAlert zrDeleteRecordAlert(const QString &title)
{
    return {ZqAlert::Style::confirm,
            zqLocalizedFormat(u"dialog.deleteMessage"_s, {title}),
            zqLocalized(u"dialog.deleteInformation"_s),
            {zqLocalized(u"Delete"_s), zqLocalized(u"Cancel"_s)}};
}

bool zrConfirmRecordDeletion(const QString &title)
{
    // Delete is listed first, so swapping the buttons would make Cancel confirm the deletion.
    return zqRunAlert(zrDeleteRecordAlert(title)) == zqAlertFirstButtonResponse;
}
