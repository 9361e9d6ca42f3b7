// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/ocr/TesseractRecognizer.h"

#include <QImage>
#include <QList>

#include <memory>

class TesseractPagePrivate;

// One page given to the engine for both its measure and its reading: the size of its print from the
// layout analysis, then its lines. The page is told from its paper, its specks are counted and its layout
// is made once for both, where the reading can take them as they are; a caller that enlarges small print
// reads the enlarged page on a page of its own. Holds its thread's engine for the settings while it lives:
// one thread, and no other reading on that thread meanwhile.
class TesseractPage
{
public:
    // image and dpi as TesseractRecognizer::recognize takes them. Throws OcrError: languageUnavailable,
    // recognitionFailed for an image without pixels or a cancel, timedOut for a passed deadline.
    TesseractPage(const QImage &image, int dpi, const OcrSettings &settings, const OcrStop &stop = {});
    ~TesseractPage();
    Q_DISABLE_COPY_MOVE(TesseractPage)

    // The median height in pixels of the words the layout analysis finds, before any is read (a small
    // part of a reading): how large the print is. 0 where it finds no words, or where the page holds far
    // more specks than any text (recognize() gives that page up).
    int layoutWordHeight();

    // The lines of the page, in reading order, as TesseractRecognizer::recognize gives them and with its
    // errors. Once a page.
    QList<OcrLine> recognize();

private:
    std::unique_ptr<TesseractPagePrivate> d;
};
