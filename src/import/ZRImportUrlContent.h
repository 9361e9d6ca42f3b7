// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The PDF carried in a "dorvane://import?content=..." address, in URL-safe Base64 with or without its "="
// fill. Such an address can come from any web page, so the content must be a PDF of bounded size and the
// user is asked before it is imported. Stateless; any thread.
class ZRImportUrlContent
{
public:
    static constexpr qsizetype maximumBytes = 32 * 1024 * 1024;

    enum class Status {
        decoded,
        noContent,
        // Not Base64: a character outside the alphabet, white space included.
        notBase64,
        notPdf,
        tooLarge,
    };

    static ZRImportUrlContent decode(const QUrl &url);

    Status status = Status::noContent;
    QByteArray data;

    // The question to ask before the import, naming where the address came from and the size.
    QString question() const;
    QString questionInformation(const QUrl &url) const;
};
