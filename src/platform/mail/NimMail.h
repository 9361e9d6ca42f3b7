// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One part of a mail message that is not its text body: a file sent along, or a picture the body shows.
struct NimMailAttachment {
    // The decoded bytes (transfer encoding undone).
    std::optional<QByteArray> data;
    // The part's content id, without its angle brackets.
    std::optional<QString> contentId;
    std::optional<QString> fileName;
    // The MIME type the part declares ("application/pdf"), lower case.
    std::optional<QString> uti;
};

// A mail message as read from the bytes of an .eml file (RFC 5322 with MIME) or of an .emlx file (the same
// preceded by its byte count and followed by a property list). A value; reading keeps nothing of the
// bytes. Any thread.
struct NimMail {
    std::optional<QString> subject;
    std::optional<QDateTime> date;
    // "mid:" with the message id (RFC 2392), which mail clients open.
    std::optional<QString> urlString;
    // The first text parts that are not sent as files, decoded to Unicode.
    std::optional<QString> bodyHTML;
    std::optional<QString> bodyPlain;
    // In the order of the message.
    QList<NimMailAttachment> attachments;

    // None for bytes that hold no mail message (no header at all, or nothing a reader can parse).
    static std::optional<NimMail> fromData(const QByteArray &bytes);
    // The message of an .emlx file: the bytes its first line counts. Other bytes come back unchanged.
    static QByteArray stripEmlxEnvelope(const QByteArray &bytes);
};
