// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class DocumentSchema;

// Reduces a document's text to a short signature from its first two significant lines (usually the
// sender's name and address), kept in the document's `metaData` so that documents of one sender find
// each other. Stateless; any thread, with the document used on its context's queue. The one shared
// pattern runs on ICU, compiled once and read-only after.
class ZRClassifier
{
public:
    ZRClassifier() = delete;

    // Lower-case ASCII letters and single blanks, at most 12 characters; empty for no signature.
    static QString keywords(const DocumentSchema &document);

    // No element, or one: the accepted lines joined (ending in a blank when only one was accepted).
    static QStringList signatureLines(const DocumentSchema &document);

    // The same two steps for a text; a null text (no content) gives nothing.
    static QString keywords(const QString &content);
    static QStringList signatureLines(const QString &content);
};
