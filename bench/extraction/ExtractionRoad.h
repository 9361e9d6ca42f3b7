// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "content/JavascriptFeaturesAPI.h"
#include "content/SmartFoundContent.h"

#include <QImage>
#include <QJsonObject>
#include <QString>

#include <optional>

// The road a document takes from its file to its found values, as the import takes it: an invoice XML
// rendered to its PDF, the text layer of a PDF, or, for images and PDFs without text, the words of the
// application's text recognition (zqVisionOCR with the user defaults' settings), then the feature script;
// the values of an e-invoice (an XML, or the XML a PDF carries) stand over the features'.
struct ExtractionOutcome {
    QString file;
    std::optional<QVariantMap> info; // the script's "info", none when it failed
    bool recognised = false;         // the words came from text recognition
    bool read = false;               // the file gave text or recognised words
    bool eInvoice = false;           // the values are an e-invoice's, the features filling its gaps
    double readMilliseconds = 0;     // text layer or recognition
    double scriptMilliseconds = 0;   // the feature script alone
    QString error;
    QString text; // the text layer, or the recognised words with a line for each line they were read in

    // One JSON line: "file", "date" (yyyy-mm-dd), "gross", "currency", "tax", "iban", "source" ("e-invoice",
    // "text layer" or "recognition") and the times; absent values as null.
    QJsonObject toJson() const;
};

// The recognised words of an image, boxes in points (pointSize, or the image's own), with the lines of
// its likely date and total read again as the import reads them (CandidateReadings, its script given
// training); none when the recognition fails.
std::optional<SmartFoundPage> recognisedPage(const QImage &image,
                                             std::optional<QSizeF> pointSize,
                                             QString *error,
                                             const QVariantMap &training = {});

// The document's found content: its text layer, or recognised words where a page has no text; an XML
// file's is that of the PDF its e-invoice renders. eInvoice, when given, receives the e-invoice's values;
// training goes to recognisedPage().
std::optional<SmartFoundDocument> foundDocumentOfFile(const QString &file,
                                                      bool *recognised,
                                                      QString *error,
                                                      std::optional<QVariantMap> *eInvoice = nullptr,
                                                      const QVariantMap &training = {});

// training: added to the feature script's configuration (JavascriptFeaturesAPI::parseFeatures), for the
// choice of the lines read again too.
ExtractionOutcome extractFile(const QString &file,
                              JavascriptFeaturesAPI &api,
                              const std::optional<JavascriptFeaturesLibrary> &library,
                              const QVariantMap &training = {});

// The text of a found document: its text layer where it has one, else the words of its pages in the
// order they were read, a new line where a word starts left of the one before (a line read, a page).
QString textOfFoundDocument(const SmartFoundDocument &document);

// A two-decimal text of a number ("12.50"), empty for none.
QString decimalText(const QVariant &value);
