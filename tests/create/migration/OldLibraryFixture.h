// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>

struct sqlite3;

// A synthetic previous-generation library folder, made from the old model's description: "Database.sqlite"
// in the layout of the platform's object store (entity table, one table for the whole hierarchy, "Z"
// columns, dates as seconds since 2001, decimals as reals, join tables for many-to-many relationships),
// the "Documents" folder and, on request, "Settings.plist". No old library exists on this platform; the
// tests build one with this.
class OldLibraryFixture
{
public:
    // Entity numbers of the store, as its entity table lists them.
    enum Entity : int {
        baseEntity = 1,
        workspaceEntity,
        workspaceRelatedEntity,
        bankEntity,
        categoryEntity,
        contactEntity,
        documentEntity,
        documentTypeEntity,
        fileEntity,
        fileReferenceEntity,
        fileStorageEntity,
        paymentEntity,
        senderEntity,
        sourceEntity,
        tagEntity,
        taxRateEntity,
        taxValueEntity,
        transactionEntity,
    };

    explicit OldLibraryFixture(const QString &folder);
    ~OldLibraryFixture();

    const QString &folder() const { return m_folder; }

    QString databasePath() const;

    // Stores an object and returns its key. Values are keyed by attribute or to-one relationship name: a
    // QDateTime becomes seconds since 2001, a double a real, a qint64 (also a key of a to-one) an integer.
    qint64 add(Entity entity, const QVariantMap &values);
    void addTag(qint64 document, qint64 tag);
    void addBank(qint64 document, qint64 bank);
    // A document file with its file entity and stored file; returns the file entity's key.
    qint64 addStoredFile(const QString &uid,
                         const QByteArray &bytes,
                         const QString &extension = QString(),
                         const QString &uti = QString());
    void writeDocumentFile(const QString &uid, const QByteArray &bytes);
    void writeSettings(const QVariantMap &settings, bool binary);

    // Closes the database, so that its file is complete on disk.
    void close();

    // Every file below the folder with its bytes' SHA-256, one line each, sorted.
    static QStringList fingerprint(const QString &folder);

private:
    QString m_folder;
    sqlite3 *m_db = nullptr;
};
