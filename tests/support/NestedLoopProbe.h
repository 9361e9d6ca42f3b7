// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

// Whether the call served events before it returned, as a nested event loop (a modal exec()) does. A zero
// timer that can fire only inside such a loop closes the modal widget it finds there, so that the call
// returns all the same; the timer is gone once the call has returned.
inline bool zqServesEventsDuring(const std::function<void()> &call)
{
    bool served = false;
    QObject scope;
    QTimer::singleShot(0, &scope, [&served] {
        served = true;
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    call();
    return served;
}
