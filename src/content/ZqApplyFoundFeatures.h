// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QVariantMap>

class DocumentSchema;

// Writes what a script found into a document: the text with its keyword signature and the recognition
// flag always, and unless `skipValues` the title (when the library applies found identifiers), date,
// gross, tax with its tax lines, IBAN and currency (the found one when the library applies found
// currencies, else the library's). A key that is missing or of another type leaves its field alone; a
// found value overwrites, nothing is cleared, nothing is saved. On the queue of the document's context;
// it reads the library's settings through that context.
//
// `info` keys: "text" (text), "ocr" (Boolean), "title" (text), "date" (whole day number), "gross", "tax",
// "taxRate" (numbers), "taxes" (list of [rate, amount] number pairs), "iban" and "currency" (texts).
void zqApplyFoundFeatures(const QVariantMap &info, DocumentSchema &doc, bool skipValues);
