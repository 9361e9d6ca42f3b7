// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/ocr/OcrReadingChoice.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// One word the engine read: its text, its box in pixels of the recognised image (top-left origin, y down)
// and the engine's confidence in it, 0 ... 1.
struct OcrWord {
    QString text;
    QRect box;
    double confidence = 0;
};

// The words of one text line, from its start to its end.
struct OcrLine {
    QList<OcrWord> words;
};

// How to read an image.
struct OcrSettings {
    // Trained-data names joined by '+' ("deu+eng"); the first is the main language.
    QString languages = QStringLiteral("eng");
    // Full page layout analysis when true (text in one column is still read as one block); one uniform
    // block of text (quicker) when false.
    bool accurate = true;
    // Whether the language's word lists steer the reading.
    bool languageCorrection = false;
    // Whether print is told from paper by the brightness around each pixel (Sauvola) rather than by one
    // threshold for the whole page (Otsu): faint print, or print in a shadow or on a tinted band, that
    // one threshold turns all white or all black.
    bool localThreshold = false;
    // Whether English is read with the line model compiled into the application (the integer version of
    // Tesseract's best English model) instead of the installed trained data: slower, and it misreads
    // other digits than the installed model, so a line read with both is read two ways. Only for single
    // lines of English or numbers: readLine(); the languages are not read then.
    bool englishLineModel = false;
};

// When a recognition gives up: its operation was cancelled, or its deadline passed. The engine looks at
// both while it reads words; a page whose layout alone would outrun any deadline (noise, a picture of
// sand) is refused before the engine starts on it.
struct OcrStop {
    std::function<bool()> cancelled;
    std::optional<std::chrono::steady_clock::time_point> deadline;

    bool isCancelled() const { return cancelled && cancelled(); }

    bool isLate() const { return deadline && std::chrono::steady_clock::now() >= *deadline; }
};

// Text recognition on Tesseract 5 (LSTM engine). Each thread keeps its own engine per language list and
// correction setting, made on first use and kept until the thread ends, so parallel imports never share
// one; the engine's OpenMP runtime is held to the calling thread, so they do not oversubscribe the cores.
// Any thread.
class TesseractRecognizer
{
public:
    // The lines of image, in reading order. dpi is the image's resolution (layout analysis and the
    // size of noise it drops depend on it). Throws OcrError: languageUnavailable when a language has no
    // trained data, recognitionFailed when the engine fails or the stop's cancel became true, timedOut
    // when its deadline passed or the page holds far more specks than any text.
    static QList<OcrLine> recognize(const QImage &image,
                                    int dpi,
                                    const OcrSettings &settings,
                                    const OcrStop &stop = {});

    // Reads each word of lines that holds digits and was read with little confidence again on its
    // own, cropped from image and at two other scales, and keeps the reading whose numbers are formed
    // best (see OcrReadingChoice); a word keeps its box. image and dpi are those lines were read from;
    // the grey page recognize() read (greyPage()) spares converting the image again.
    // Quietly stops where the stop is reached. Throws OcrError as recognize does.
    static void readDoubtfulWordsAgain(const QImage &image,
                                       int dpi,
                                       const OcrSettings &settings,
                                       QList<OcrLine> &lines,
                                       const OcrStop &stop = {});

    // The reading of a part of a grey page (greyPage()) as one line of print, at scale times its size and
    // with the settings' threshold; an empty reading where the engine reads nothing there. dpi is the
    // page's. Throws OcrError as recognize does for the engine itself.
    static OcrReading readLine(const QImage &grey,
                               int dpi,
                               const OcrSettings &settings,
                               const QRect &crop,
                               double scale);

    // The image as the engine reads it: 8-bit grey, its transparent parts white paper. Both readings
    // take such a page as it is, so a caller that reads a page twice converts it once.
    static QImage greyPage(const QImage &image);

    // The trained-data names installed ("deu", "eng", ...), sorted; the orientation data is left out.
    static QStringList installedLanguages();

    // The trained-data name of a BCP-47 tag ("en-US" -> "eng", "zh-Hant" -> "chi_tra"); an empty text
    // for a language we have no name for.
    static QString tessdataName(const QString &languageTag);
    // The BCP-47 tag of a trained-data name ("deu" -> "de-DE"); an empty text when unknown.
    static QString languageTag(const QString &tessdataName);

    // Whether the image library under the engine prints its own messages to the terminal. They are
    // notes on scan geometry ("Error in boxClipToRectangle: box outside rectangle") that read as
    // failures although recognition goes on; shown only when debugging. Call before the first reading.
    static void setLibraryMessagesShown(bool shown);
};
