// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class DocumentSchema;
class ZRLibraryWorkers;

// The plain copies of dragged or copied documents' files. There are no file promises here, so the copies
// are made before the drag starts and offered by URL; they are plain even for an encrypted library, so
// they live in a private (0700) folder of the library's temporary folder, are written 0600, and are
// removed with this object (after the drag), with the library's temporary folder when it closes, and with
// the application's temporary folder at quit. Made and used on the main thread.
class ZRDragFiles
{
public:
    struct Copies {
        QString documentUid;
        std::optional<QUrl> pdf;      // the verified PDF, named for the document
        std::optional<QUrl> original; // the original file, when the document has one
    };

    ~ZRDragFiles();
    ZRDragFiles(const ZRDragFiles &) = delete;
    ZRDragFiles &operator=(const ZRDragFiles &) = delete;

    // Copies the files of the documents (on the queue of their context, the main one) into a new private
    // folder; none, after a warning, when the folder cannot be made. A file that cannot be read or written
    // is left out with a warning; the others are still copied.
    static std::unique_ptr<ZRDragFiles> make(ZRLibraryWorkers &library,
                                             const QList<DocumentSchema> &documents);

    // One entry per document, in the order given.
    const QList<Copies> &copies() const { return m_copies; }

    QString folderPath() const { return m_folder; }

    // The PDF copies, in document order: what a drag offers as its list of files.
    QList<QUrl> pdfUrls() const;

private:
    explicit ZRDragFiles(QString folder);

    QString m_folder;
    QList<Copies> m_copies;
};
