// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

struct NimMail;
struct NimMailAttachment;

// The HTML page that a mail message is printed from: its HTML body with the pictures it references by
// "cid:" inlined as data URLs and a default style sheet, else its plain body as a page of its own; none
// when the message has neither. Stateless; any thread.
std::optional<QString> emailHTMLForPDF(const NimMail &mail);

// The MIME type a data URL of the attachment carries: its own declared type, else one from its file
// name's extension, else "application/octet-stream".
QString emailAttachmentMimeType(const NimMailAttachment &attachment);
