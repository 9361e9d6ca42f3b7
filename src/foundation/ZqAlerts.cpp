// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqAlerts.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"

using namespace Qt::StringLiterals;

namespace
{

ZqAlertRoute &presenter()
{
    static ZqAlertRoute current;
    return current;
}

ZqAlertRoute &handler()
{
    static ZqAlertRoute current;
    return current;
}

std::function<void(const ZqAlert &)> &opener()
{
    static std::function<void(const ZqAlert &)> current;
    return current;
}

} // namespace

int zqRunAlert(const ZqAlert &alert)
{
    if (handler())
        return handler()(alert);
    if (presenter())
        return presenter()(alert);
    // A process without a user interface (a tool, a test without one) cannot ask: nothing is chosen.
    zqLogWarning(u"No alert presenter installed; an alert went unanswered"_s);
    return 0;
}

void zqOpenAlert(const ZqAlert &alert)
{
    if (!handler() && opener()) {
        opener()(alert);
        return;
    }
    zqRunAlert(alert);
}

void zqSetAlertOpener(std::function<void(const ZqAlert &)> newOpener)
{
    opener() = std::move(newOpener);
}

void zqSetAlertPresenter(ZqAlertRoute newPresenter)
{
    presenter() = std::move(newPresenter);
}

void zqSetAlertHandler(ZqAlertRoute newHandler)
{
    handler() = std::move(newHandler);
}

void zqShowErrorAlert(const QString &message)
{
    zqRunAlert({ZqAlert::Style::error, message, std::nullopt, {}});
}

void zqShowAlert(const QString &message, const std::optional<QString> &information)
{
    zqOpenAlert({ZqAlert::Style::message, message, information, {}});
}

bool zqShowConfirmAlert(const QString &message, const std::optional<QString> &information)
{
    const int response = zqRunAlert(
        {ZqAlert::Style::confirm, message, information, {zqLocalized(u"OK"_s), zqLocalized(u"Cancel"_s)}});
    return response == zqAlertFirstButtonResponse;
}
