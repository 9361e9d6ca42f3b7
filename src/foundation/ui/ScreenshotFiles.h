// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>

#include <functional>

class QImage;
class QPixmap;
class QRect;
class QString;
class QWidget;

// For the programs that take the screenshots of the project's views (docs/screenshots): each saves a
// picture at the path (its format from the file name's suffix, ".png") and reports on the error stream
// "saved <path>" or "could not save <path>". They answer whether it was saved. Main thread.

bool zqSaveScreenshot(const QPixmap &picture, const QString &path);
bool zqSaveScreenshot(const QImage &picture, const QString &path);

// The widget as it draws itself now, without a window frame.
bool zqSaveScreenshot(QWidget &widget, const QString &path);

// The area of the primary screen in screen coordinates: window frames, and the popup menus that are
// windows of their own, included.
bool zqSaveScreenArea(const QRect &area, const QString &path);

// Runs the event loop for the time, so that windows lay out and paint before a shot.
void zqSettleForScreenshot(int milliseconds);

// Runs the event loop until the condition holds (true) or the time has passed (false).
bool zqWaitForScreenshot(const std::function<bool()> &condition, int milliseconds);

// Runs the steps one after the other, each after the event loop had time to lay out and paint, then
// quits the application.
void zqRunScreenshotSteps(QList<std::function<void()>> steps);
