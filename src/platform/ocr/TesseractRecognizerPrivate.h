// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/ocr/TesseractRecognizer.h"

#include <QList>
#include <QSize>

namespace tesseract
{
class TessBaseAPI;
}

// The calling thread's engine for the settings' languages and correction, made on first use. Throws
// OcrError::languageUnavailable where a language has no trained data.
tesseract::TessBaseAPI &tesseractEngineFor(const OcrSettings &settings);

// The engine's way of telling print from paper for an image of size, as localThreshold asks; kept by
// the engine until set again.
void chooseTesseractThresholding(tesseract::TessBaseAPI &engine, bool localThreshold, QSize size);

// The lines of the engine's last recognition, boxes in pixels of its image.
QList<OcrLine> linesOfTesseractReading(tesseract::TessBaseAPI &engine);
