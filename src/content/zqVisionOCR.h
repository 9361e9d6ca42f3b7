// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "content/SmartFoundContent.h"

#include <QImage>
#include <QSizeF>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

struct OcrSettings;

// Text recognition of an image: the words it holds, each with its box in points of the image (top-left
// origin, y down) and the recognizer's confidence, as one found page. The settings come from the user
// defaults at every run (VisionLanguage, VisionGuessLanguage, VisionBest, VisionLangCorrection), so a
// change applies to the next image. Runs on the caller's thread; any thread.
class zqVisionOCR
{
public:
    // Receives the page, or the error (ZqVisionOCRError, OcrError) and no page.
    using Completion = std::function<void(std::optional<SmartFoundPage> page, std::exception_ptr error)>;

    // The time one page is given, all its readings together. A real page takes seconds; a page that
    // takes longer is noise, and its text is given up (OcrError timedOut).
    static constexpr std::chrono::seconds pageTimeLimit{120};
    // Recognises image, whose size in points is pointSize (the image's own when not given), at no more
    // than smartOCRMaxPixels. A page without ink is not read (a page without words). The recognition gives up
    // when cancelled becomes true or timeLimit passes. The completion has run exactly once when this returns;
    // true when the recognition ran.
    static bool perform(const QImage &image,
                        const Completion &completion,
                        std::optional<QSizeF> pointSize = std::nullopt,
                        const std::function<bool()> &cancelled = {},
                        std::chrono::milliseconds timeLimit = pageTimeLimit);
    // The page, or none on any failure (logged; a page given up for time with the user's log too). grey,
    // when given, receives the grey page the words were read from (at no more than smartOCRMaxPixels, its
    // boxes in the same points), for reading parts of it again without converting the image once more.
    static std::optional<SmartFoundPage> performSync(const QImage &image,
                                                     std::optional<QSizeF> pointSize = std::nullopt,
                                                     const std::function<bool()> &cancelled = {},
                                                     QImage *grey = nullptr);

    // The languages the recognizer has trained data for, as BCP-47 tags ("de-DE", "en-US").
    static QStringList availableLanguages();

    // The recognizer settings the user defaults give now.
    static OcrSettings currentSettings();
};
