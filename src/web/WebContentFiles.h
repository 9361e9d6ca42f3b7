// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The files of the web app's folder as its scheme serves them: which file an address names and what type
// it is sent as. No address leads out of the folder: dot segments are resolved first, and anything that
// then lies outside is not found. The folder may be a resource folder (":/..."). Any thread.
class WebContentFiles
{
public:
    explicit WebContentFiles(QString folder);

    const QString &folder() const { return m_folder; }

    // The file's path for the address's decoded path (host, port, query and fragment play no part); none
    // when it would lie outside the folder. The empty path names the folder itself.
    std::optional<QString> filePath(const QUrl &url) const;

    // The MIME type by extension: the shared MIME database when it knows the extension, else a fixed table
    // of the web's own types, else application/octet-stream.
    static QString contentType(const QString &filePath);

private:
    QString m_folder;
};
