// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <exception>
#include <functional>

// What the error alert shows: the message (description, and the recovery suggestion after a blank line
// when there is one), the details, and the pages its help and support buttons open (the support page
// carries the details in its "error" query item; an empty address when there is no such page).
struct ZqErrorPresentation {
    QString message;
    QString details;
    QUrl helpUrl;
    QUrl supportUrl;
};

// The text that describes an error to the user: a UserFacingError's message, else what() as UTF-8.
QString zqErrorDescription(const std::exception &error);

// The message and details of an error: "Domain: <error type>, Code: <code>" and the description.
ZqErrorPresentation zqErrorPresentation(const std::exception &error);

// The one place where an error the user must see becomes an alert. From another thread it hops to the
// main thread first; there it logs two warnings and queues the alert, so the caller's work finishes
// before the alert runs. Returns at once; never fails.
void zqPresentError(const std::exception &error);

// The interface layer installs the alert; without one, presented errors are only logged.
void zqSetErrorPresenter(std::function<void(const ZqErrorPresentation &presentation)> presenter);
