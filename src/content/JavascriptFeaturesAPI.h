// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "content/JavascriptFeaturesLibrary.h"
#include "content/SmartFoundContent.h"
#include "platform/script/JavascriptApi.h"

#include <QByteArray>
#include <QVariantMap>

#include <optional>

class SmartPDFPage;

// The application's side of the feature script (the resource "dump02"): hands the found-content records
// of a document, as JSON, and a configuration made from the library's settings to the script and answers
// its result. Each user makes its own object on its own thread and keeps it no longer than its calls;
// everything, the PDF reading included, runs on that thread.
//
// The script's entry points, both called synchronously:
//   swiftParseFeatures(json, {taxRates: [number], currency: text, preferMDY: bool, maxPages: int|null,
//                             debug: bool, reportCandidates: bool, reportRegions: bool,
//                             candidateWeights: {total, date}})
//   swiftParseFound(json, {preferMDY: bool, debug: bool})
// `json` is the SmartFoundDocument in its compact JSON form. Both answer {success: bool, info: {...}};
// only a Boolean true counts as success. Keys of "info" read by the application: "text", "ocr", "title",
// "date" (day number), "gross", "tax", "taxRate", "taxes" ([[rate, amount], ...]), "currency", "iban" and
// "found" (records {type: "amount"|"day"|"iban"|"vatid"|"identifier", value, box: {x, y, w, h}}).
class JavascriptFeaturesAPI : public JavascriptApi
{
public:
    static constexpr const char *methodName = "swiftParseFeatures";
    static constexpr const char *methodName2 = "swiftParseFound";

    JavascriptFeaturesAPI();

    // The calling thread's own object, made at its first use and destroyed when the thread ends, on that
    // thread: evaluating the script is most of the cost of reading a small document, and the script
    // keeps nothing between calls, so a thread that reads many documents evaluates it once. None before
    // the application object exists (logged).
    static JavascriptFeaturesAPI *forCurrentThread();

    // The script's whole result, or none (logged). The training tools of the extraction add to the
    // configuration (training): "reportCandidates" answers every date and total candidate with its
    // features, score and line's box in info's "candidates", "candidateWeights" scores them with other
    // weights than the script's. "reportRegions" answers in info's "regions" the boxes of the lines of
    // the best candidates, which a recognised page gets read again (CandidateReadings).
    std::optional<QVariantMap> parseFeatures(const SmartFoundDocument &info,
                                             const std::optional<JavascriptFeaturesLibrary> &library,
                                             const QVariantMap &training = {});

    // The "info" of a successful result for the PDF bytes, its "text" replaced by the document's text
    // (empty without one); none for empty data, no PDF, a text of only white space, or a failed result.
    std::optional<QVariantMap> parseFeaturesForImport(
        const QByteArray &data,
        const std::optional<JavascriptFeaturesLibrary> &library);

    // The "info" of a successful result for a found document, its "text" replaced by text (recognised
    // pages carry no text of their own); none for a failed result.
    std::optional<QVariantMap> parseFeaturesForImport(const SmartFoundDocument &found,
                                                      const std::optional<JavascriptFeaturesLibrary> &library,
                                                      const QString &text);

    // The found document of the first zqFeaturePages pages (3 without a library or settings record),
    // read on the calling thread; none when the bytes are no PDF.
    static std::optional<SmartFoundDocument> extractFoundDocument(
        const QByteArray &data,
        const std::optional<JavascriptFeaturesLibrary> &library);

    // The result of swiftParseFound, unchanged, or none.
    std::optional<QVariantMap> parseFound(const SmartFoundDocument &info,
                                          const std::optional<JavascriptFeaturesLibrary> &library);

    // The found values of one page: the whole result of parseFound() when it succeeded, else none (also
    // for no page).
    std::optional<QVariantMap> parseFeaturesFromPdfPage(
        const SmartPDFPage *page,
        const std::optional<JavascriptFeaturesLibrary> &library);
};
