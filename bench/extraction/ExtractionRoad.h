#pragma once

#include "content/JavascriptFeaturesAPI.h"
#include "content/SmartFoundContent.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The road a document takes from its file to its found values, as the import takes it: the text layer
// of a PDF, or, for images and PDFs without text, the words of the tesseract command-line tool (the
// stand-in for the application's text recognition), then the feature script.
struct ExtractionOutcome {
    QString file;
    std::optional<QVariantMap> info; // the script's "info", none when it failed
    bool recognised = false;         // the words came from text recognition
    double readMilliseconds = 0;     // text layer or recognition
    double scriptMilliseconds = 0;   // the feature script alone
    QString error;

    // One JSON line: "file", "date" (yyyy-mm-dd), "gross", "currency", "tax", "iban", "source" and the
    // times; absent values as null.
    QJsonObject toJson() const;
};

// The found words of an image file by `tesseract <file> - tsv`, boxes in pixels scaled by `scale`; none
// when the tool fails.
std::optional<SmartFoundPage> recognisedPage(const QString &imageFile, double scale, QString *error);

// The document's found content: its text layer, or recognised words where a page has no text.
std::optional<SmartFoundDocument> foundDocumentOfFile(const QString &file, bool *recognised, QString *error);

ExtractionOutcome extractFile(const QString &file,
                              JavascriptFeaturesAPI &api,
                              const std::optional<JavascriptFeaturesLibrary> &library);

// A two-decimal text of a number ("12.50"), empty for none.
QString decimalText(const QVariant &value);
