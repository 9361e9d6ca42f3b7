// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QApplication>

#include <functional>

// The application object: an exception that leaves an event handler is logged as an error and handed to
// the crash reporter's report route instead of ending the process, so that the user's open work survives.
// Main thread.
class ZRSupportApplication : public QApplication
{
    Q_OBJECT
public:
    using ExceptionRoute = std::function<void(const QString &description)>;

    ZRSupportApplication(int &argc, char **argv);

    void setExceptionRoute(ExceptionRoute route);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    ExceptionRoute m_exceptionRoute;
};
