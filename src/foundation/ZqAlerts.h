// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What a modal alert shows. The answer of an alert is 1000 for its first button, 1001 for the second,
// and anything else when it was closed another way.
struct ZqAlert {
    enum class Style { error, message, confirm };
    Style style = Style::message;
    QString message;
    std::optional<QString> information;
    QStringList buttons; // empty: the platform's single default button
};

constexpr int zqAlertFirstButtonResponse = 1000;

using ZqAlertRoute = std::function<int(const ZqAlert &)>;

// Every alert of the application goes through this one function, so that tests can answer it. Code
// below the user interface asks here and never sees a widget; without a presenter installed, an alert
// is logged and answered 0 (closed without a choice).
int zqRunAlert(const ZqAlert &alert);
// Shows an alert that asks nothing and returns at once, the alert staying up over its window.
void zqOpenAlert(const ZqAlert &alert);
// The modal dialog that shows alerts, installed at start-up by whoever owns the user interface
// (foundation/ui/ZqAlertDialog.h). Main thread.
void zqSetAlertPresenter(ZqAlertRoute presenter);
// The same for alerts that ask nothing: it shows them and returns without waiting. Without one, such an
// alert goes to the presenter. Main thread.
void zqSetAlertOpener(std::function<void(const ZqAlert &)> opener);
// Answers alerts in the presenter's and the opener's place (tests); an empty handler restores them. Main
// thread.
void zqSetAlertHandler(ZqAlertRoute handler);

// Modal alerts; main thread only, blocking until the user closes them, except zqShowAlert, which asks
// nothing and returns at once (zqOpenAlert). Work on another thread asks through zqMainSync
// (foundation/ZqMainSync.h).
void zqShowErrorAlert(const QString &message);
void zqShowAlert(const QString &message, const std::optional<QString> &information = std::nullopt);
// True exactly when the user chose "OK".
bool zqShowConfirmAlert(const QString &message, const std::optional<QString> &information = std::nullopt);
