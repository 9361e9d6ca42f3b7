// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "content/JavascriptFakeAPI.h"
#include "create/ZqNewLibrary.h"
#include "foundation/ZqJsonValue.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The name of the file in a demo library's root folder that carries the demo-content script's result
// from the writing to the library's first opening.
constexpr const char *fakeContentFileName = "fake.json";

// Writes a demo library at the URL as zqWriteNewLibrary() writes a new one, with the records the
// demo-content script makes for count documents after the two initial records of the first transaction,
// and the script's whole result as pretty-printed "fake.json" (plain, also in an encrypted library),
// from which this process's first opening of the library gives the documents their PDFs. The script runs
// first, so a failure leaves nothing at the URL. Throws FakeError when the script gives no list of
// records, and what zqWriteNewLibrary() throws; each failure is logged. Any thread but the main one with
// a password (the key derivation takes a while). methodName: the script function (tests name others).
void generateFakeData(const QUrl &url,
                      const ZqNewLibraryChoices &choices,
                      qint64 count,
                      const QString &methodName = QString::fromLatin1(JavascriptFakeAPI::createMethod));

// The script result's "items" as transaction records; throws FakeError(generationFailed) without a result,
// for an empty one, and unless "items" is a list.
ZqJsonValue::Array fakeRecordsOf(const std::optional<QVariantMap> &result);
