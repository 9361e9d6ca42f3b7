// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"
#include "model/DocumentJsonAssetSources.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class DocumentSchema;

// The text of a PDF's bytes; none for bytes that are no readable PDF or hold no text. The content layer
// reads PDFs (SmartPDFDocument::textOfData); the model hands the bytes on.
using DocumentJsonPdfText = std::function<std::optional<QString>(const QByteArray &pdf)>;

// Applies one record in the document JSON form to an existing document, in place: the fields, the duplicate
// policy ("onDuplicate..." keys, only when isDuplicate) and the files, whose sources the policy allows.
// A document without a text takes that of the PDF the record brings, read by pdfText (the empty text
// without one). A locked document that a record updates as a duplicate only takes the duplicate marks.
// Values of the wrong form are ignored key by key; nothing is thrown or returned. On the queue of the
// document's context; the caller saves.
void zqApplyDocumentJSON(DocumentSchema &document,
                         const ZqJsonValue::Object &record,
                         bool isDuplicate,
                         const DocumentJsonAssetSources &sources,
                         const DocumentJsonPdfText &pdfText);

// The record's asset object turned into bytes, name and MIME type: the first allowed source with bytes
// wins, "data" first. Bytes that fail the object's "sha1" checksum are passed over. At most one call of
// the setter; a warning when no source gave bytes.
using DocumentJsonAssetSetter =
    std::function<void(const QByteArray &data, const QString &name, const std::optional<QString> &mimeType)>;
void zqProcessAssetFromJSON(const ZqJsonValue::Object &asset,
                            const DocumentJsonAssetSources &sources,
                            const DocumentJsonAssetSetter &setAsset);

// A date of the document JSON: its date text (local time with a literal Z) read back; none otherwise.
std::optional<QDateTime> zqDateFromJSONValue(const ZqJsonValue &value);
