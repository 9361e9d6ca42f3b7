// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/ZRPrintFailureAlert.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"

using namespace Qt::StringLiterals;

// Logs the error, then opens an alert with the texts of a UserFacingError, or with the logged
// description for other exceptions.
void zrShowPrintFailure(const std::exception &error)
{
    zqLogError(u"#print "_s + zqDescribe(error));
    // Casting the pointer gives null for other types instead of throwing.
    const auto *userFacing = dynamic_cast<const UserFacingError *>(&error);
    ZqAlert alert;
    alert.style = ZqAlert::Style::error;
    alert.message = userFacing ? userFacing->title() : zqLocalized(u"error.print.title"_s);
    alert.information = userFacing ? userFacing->message() : zqDescribe(error);
    zqOpenAlert(alert);
}
