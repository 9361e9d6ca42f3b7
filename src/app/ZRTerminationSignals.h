// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

class ZRTerminationSignalsPrivate;

// Turns the signals that end a desktop session (SIGTERM, SIGHUP) and Ctrl+C in a terminal (SIGINT) into
// terminationRequested() on the main thread, so that they end the application the way Quit does: saved,
// closed, the status written. A signal handler may only write to a pipe; a socket notifier reads it in the
// event loop. One per process, made by main(); the default handlers come back when it goes.
class ZRTerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit ZRTerminationSignals(QObject *parent = nullptr);
    ~ZRTerminationSignals() override;
    Q_DISABLE_COPY_MOVE(ZRTerminationSignals)

    // False, after a log line, when the pipe or a handler could not be set up: the signals then end the
    // process at once, as they do without this object.
    bool isInstalled() const;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    std::unique_ptr<ZRTerminationSignalsPrivate> d;
};
