// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "import/ZRDragFiles.h"

#include <QMimeData>
#include <QStringList>

#include <memory>
#include <optional>

class ZRLibraryRecords;

// What a drag or copy of documents offers: the application's three clipboard formats and the files as
// text/uri-list (the copies made before the drag; there are no file promises on this platform). The
// envelopes are built only when a receiver asks for one of their formats, from the documents as they are
// then, and kept after; the copies are removed with this object. Main thread.
class ZRDragMimeData : public QMimeData
{
    Q_OBJECT

public:
    // Copies the documents' files now; the envelopes follow on demand. The library is held weakly.
    ZRDragMimeData(const std::shared_ptr<ZRLibraryRecords> &library, const QList<DocumentSchema> &documents);
    ~ZRDragMimeData() override;

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

    const ZRDragFiles *files() const { return m_files.get(); }

    // How many times an envelope was built (0 until a receiver asks).
    int envelopeBuilds() const { return m_builds; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    void buildEnvelopes() const;

    std::weak_ptr<ZRLibraryRecords> m_library;
    QStringList m_documentUids;
    std::unique_ptr<ZRDragFiles> m_files;
    mutable std::optional<QByteArray> m_envelopes[3]; // versions 3, 2 and 1
    mutable int m_builds = 0;
};
