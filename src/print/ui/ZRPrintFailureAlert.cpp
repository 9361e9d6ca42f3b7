// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/ZRPrintFailureAlert.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"

#include <QMessageBox>

using namespace Qt::StringLiterals;

void zrShowPrintFailure(QWidget *parent, const std::exception &error)
{
    zqLogError(u"#print "_s + zqDescribe(error));
    if (const auto *userFacing = dynamic_cast<const UserFacingError *>(&error))
        QMessageBox::warning(parent, userFacing->title(), userFacing->message());
    else
        QMessageBox::warning(parent, zqLocalized(u"error.print.title"_s), zqDescribe(error));
}
