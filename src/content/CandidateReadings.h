// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "content/SmartFoundContent.h"

#include <QImage>
#include <QRect>
#include <QVariantMap>

#include <functional>

struct OcrReading;
struct OcrSettings;

// A second reading of the lines of a recognised page that hold its most likely dates and totals. The
// feature script names those lines from the page's words; each is cut from the picture and read again as
// one line of print, larger, told from the paper in two ways and with its strokes thickened (a line the
// script marks as one that may hold the date also with the English line model), and the readings join
// the page as its "readings", which the script weighs beside the first: a value that the
// readings agree on is surer, and a digit the page's reading lost may stand in another. The English line
// model's readings join it as its "dateReadings", which weigh the date alone. Any thread but the main one
// (the readings take a tenth of a second).
class CandidateReadings
{
public:
    // Reads a part of a grey page as one line: TesseractRecognizer::readLine, or a stand-in.
    using RegionReader = std::function<OcrReading(const QImage &grey,
                                                  int dpi,
                                                  const OcrSettings &settings,
                                                  const QRect &crop,
                                                  double scale)>;

    // The page with its readings, for page recognised from image (boxes in points of the page's size):
    // best the grey page the recognition read (zqVisionOCR::performSync gives it), which is not converted
    // again.
    // The page as it came where the script names no line, where the page has no size or words, or where
    // cancelled becomes true; a failing reading is logged and left out. training goes to the script as
    // JavascriptFeaturesAPI::parseFeatures takes it (the weights of a training run).
    static SmartFoundPage added(const QImage &image,
                                SmartFoundPage page,
                                const QVariantMap &training = {},
                                const RegionReader &read = {},
                                const std::function<bool()> &cancelled = {});
};
