// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqAlerts.h"

#include "foundation/ZqLocalizedString.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace
{

// Routes every alert of these functions through zqRunAlert(), which calls the installed handler
// or, without one, runs a modal message box. Both answer a number counted from
// zqAlertFirstButtonResponse, and the confirm alert turns it into a yes or no.
std::function<int(const ZqAlert &)> &handler()
{
    static std::function<int(const ZqAlert &)> current;
    return current;
}

int runDialog(const ZqAlert &alert)
{
    QMessageBox box(alert.style == ZqAlert::Style::error ? QMessageBox::Critical : QMessageBox::Information,
                    QApplication::applicationDisplayName(),
                    alert.message,
                    QMessageBox::NoButton,
                    QApplication::activeWindow());
    if (alert.information)
        box.setInformativeText(*alert.information);
    // Kept in the order of the alert's buttons, because the box may arrange them differently on
    // each platform.
    QList<QAbstractButton *> buttons;
    if (alert.buttons.isEmpty()) {
        buttons.append(box.addButton(QMessageBox::Ok));
    } else {
        for (qsizetype i = 0; i < alert.buttons.size(); ++i)
            buttons.append(box.addButton(alert.buttons.at(i),
                                         i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    }
    box.exec();
    const qsizetype index = buttons.indexOf(box.clickedButton());
    // The second button gives zqAlertFirstButtonResponse + 1; a box closed without a known button
    // gives 0.
    return index < 0 ? 0 : zqAlertFirstButtonResponse + int(index);
}

} // namespace

int zqRunAlert(const ZqAlert &alert)
{
    return handler() ? handler()(alert) : runDialog(alert);
}

void zqSetAlertHandler(std::function<int(const ZqAlert &)> newHandler)
{
    // An empty function brings the message box back.
    handler() = std::move(newHandler);
}

void zqShowErrorAlert(const QString &message)
{
    zqRunAlert({ZqAlert::Style::error, message, std::nullopt, {}});
}

void zqShowAlert(const QString &message, const std::optional<QString> &information)
{
    zqRunAlert({ZqAlert::Style::message, message, information, {}});
}

bool zqShowConfirmAlert(const QString &message, const std::optional<QString> &information)
{
    const int response = zqRunAlert(
        {ZqAlert::Style::confirm, message, information, {zqLocalized(u"OK"_s), zqLocalized(u"Cancel"_s)}});
    // Only OK, the first button, confirms; Cancel and a response of 0 both count as no.
    return response == zqAlertFirstButtonResponse;
}
