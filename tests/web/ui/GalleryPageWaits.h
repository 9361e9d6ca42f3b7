// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ScreenshotFiles.h"

#include <QString>
#include <QVariant>
#include <QWebEnginePage>

#include <optional>

// For the screenshot programs: runs the event loop until the page's script gives the expected text
// (true) or 30 s have passed (false).
inline bool zqGalleryPageShows(QWebEnginePage &page, const QString &script, const QString &expected)
{
    return zqWaitForScreenshot(
        [&] {
            std::optional<QString> answer;
            page.runJavaScript(script, [&](const QVariant &value) { answer = value.toString(); });
            zqWaitForScreenshot([&] { return answer.has_value(); }, 5000);
            return answer == expected;
        },
        30000);
}
