// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ScreenshotFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace
{

// Writes pictures to files with one report line each, and paces a screenshot program through the
// event loop. The saving functions all end here, and the result is passed through unchanged, so
// the printed line and the answer agree. Waiting runs nested event loops, while the step runner
// chains timers.
bool reported(bool saved, const QString &path)
{
    std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
    return saved;
}

} // namespace

bool zqSaveScreenshot(const QPixmap &picture, const QString &path)
{
    return reported(picture.save(path), path);
}

bool zqSaveScreenshot(const QImage &picture, const QString &path)
{
    return reported(picture.save(path), path);
}

bool zqSaveScreenshot(QWidget &widget, const QString &path)
{
    return zqSaveScreenshot(widget.grab(), path);
}

bool zqSaveScreenArea(const QRect &area, const QString &path)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen there is nothing to grab, which is reported like a failed save.
    if (!screen)
        return reported(false, path);
    return zqSaveScreenshot(screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()), path);
}

void zqSettleForScreenshot(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool zqWaitForScreenshot(const std::function<bool()> &condition, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    // The condition is asked before the deadline, so one that already holds succeeds even with 0
    // ms. With 50 ms it is asked at about 0, 20, 40 and 60 ms, and the last answer still counts.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        zqSettleForScreenshot(20);
    }
    return true;
}

void zqRunScreenshotSteps(QList<std::function<void()>> steps)
{
    if (steps.isEmpty()) {
        QCoreApplication::quit();
        return;
    }
    std::function<void()> step = steps.takeFirst();
    // The rest is scheduled only after the step returns, so a step that runs its own event loop is
    // not overtaken by the next.
    QTimer::singleShot(400, QCoreApplication::instance(), [step, steps] {
        step();
        zqRunScreenshotSteps(steps);
    });
}
