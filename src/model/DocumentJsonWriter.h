// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"
#include "model/BoundedMemo.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class BaseSchema;
class DocumentSchema;
class ManagedObjectContext;
class ZqDocumentLibrary;

// The address under which the local web server hands out a document's PDF (original false) or its originally
// imported file (original true). Empty, or answering none, while the server is not listening: the document
// JSON then names no server address at all, rather than one of a port nobody answers on.
using ZqAssetServerLink = std::function<std::optional<QUrl>(const QString &documentUid, bool original)>;

// What the asset objects of the standard form point to: the documents' own library, whose folder holds
// their stored files ("fileurl", "path"), and its server link ("url"). Without a library the asset objects
// are left out. The JSON never depends on which library the application has open: the caller names the
// documents' library and keeps it for the length of the writing. Plain value.
struct ZqDocumentJsonLinks {
    const ZqDocumentLibrary *library = nullptr;
    ZqAssetServerLink server;
};

// The document JSON: the exchange form of one document for the JSON export, the scripting export and the
// clipboard. Every unset value is left out with its key at every depth (no null is written), amounts and
// rates are texts, "size" is the only number. The writers only read the document and the records it names,
// on the queue of the document's context, and never fail.

// The category and contact references of one context's live records by uid and its library currency,
// fetched once for writing many documents one after another (an export), so that each document costs no
// lookup of its own. Built and used on the context's queue while nothing changes its records. Plain
// value, whose kept texts change as it is used.
struct ZqDocumentJsonRecords {
    const ManagedObjectContext *context = nullptr;
    QHash<QString, ZqJsonValue> categories;
    QHash<QString, ZqJsonValue> contacts;
    // The context's library currency (DocumentSchema::defaultCurrencyCode()), which every document's
    // amounts are converted into.
    QString libraryCurrency;
    // Filled as documents are written with the records, and bounded: the texts of the starts of the days
    // of dates by instant, and the standard form's tax lines by their stored text. Documents share far
    // fewer of both than they are.
    mutable ZqBoundedMemo<qint64, ZqJsonValue> dayStartTexts;
    mutable ZqBoundedMemo<QString, ZqJsonValue, ZqTextHash> taxLinesByText;

    // The records of the context of the first document (none when the list is empty).
    static ZqDocumentJsonRecords of(const QList<DocumentSchema> &documents);
};

// The standard form: tax lines ascending by rate, tags by title, the files named by the links. With records
// of the document's context, its category and contact are taken from them, as a lookup of each would find
// them.
ZqJsonValue::Object zqDocumentJSONObject(const DocumentSchema &document,
                                         const ZqDocumentJsonLinks &links,
                                         const ZqDocumentJsonRecords *records = nullptr);

// Rewrites in place the server addresses ("url") of the asset objects of a standard form: each becomes what
// rewrite answers for it. For a copy that must not carry what only the running server's clients may know.
void zqRewriteAssetServerUrls(ZqJsonValue::Object &document,
                              const std::function<QString(const QString &url)> &rewrite);

// Appends the text zqJSONStringUtf8 writes for that object, with no object made: the export's road.
void zqAppendDocumentJSON(QByteArray &out,
                          const DocumentSchema &document,
                          const ZqDocumentJsonLinks &links,
                          const ZqDocumentJsonRecords *records = nullptr);

// The clipboard form: lists in their stored order, the files named by the given local copies (left out
// when none is given); needs no open library.
ZqJsonValue::Object zqDocumentJSONObjectForPasteboard(const DocumentSchema &document,
                                                      const std::optional<QUrl> &localAssetUrl,
                                                      const std::optional<QUrl> &localAssetOriginalUrl);

// {"id", "title"} of a category, contact or tag; an unset member is a null here (the scripting export lists
// these objects on their own).
ZqJsonValue::Object zqRecordReferenceJSONObject(const BaseSchema &record);
