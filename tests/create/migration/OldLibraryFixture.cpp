// SPDX-License-Identifier: AGPL-3.0-or-later
#include "OldLibraryFixture.h"

#include "foundation/ZRDorvaneSettings.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace
{

// Sibling entities that declare the same attribute get numbered columns, as the platform's store does:
// the bank's "iban" is ZIBAN, the sender's ZIBAN1.
QString columnFor(OldLibraryFixture::Entity entity, const QString &attribute)
{
    if (entity == OldLibraryFixture::senderEntity && attribute == u"iban")
        return u"ZIBAN1"_s;
    if (entity == OldLibraryFixture::taxValueEntity && attribute == u"amount")
        return u"ZAMOUNT1"_s;
    // Any other attribute is upper-cased behind a Z, so "dateCreated" becomes ZDATECREATED.
    return u'Z' + attribute.toUpper();
}

// Runs SQL that returns no rows. A failure is recorded together with the statement's text, but the
// caller carries on.
void exec(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    const int result = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(result, SQLITE_OK) << (error ? error : "") << " in " << sql.toStdString();
    // SQLite allocates the message, so SQLite must free it; a null pointer is fine here.
    sqlite3_free(error);
}

} // namespace

// Builds an empty old library: the folder, its "Documents" subfolder and a database with its
// tables and entity list but no records. The folder must not hold a "Database.sqlite" with these
// tables yet, as the plain CREATE TABLE statements fail on existing ones.
OldLibraryFixture::OldLibraryFixture(const QString &folder)
    : m_folder(folder)
{
    // Comes before sqlite3_open, which creates a missing file but not a missing folder.
    QDir().mkpath(QDir(folder).filePath(u"Documents"_s));
    EXPECT_EQ(sqlite3_open(databasePath().toUtf8().constData(), &m_db), SQLITE_OK);
    exec(m_db,
         u"CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, "
         "Z_MAX INTEGER)"_s);
    exec(m_db,
         u"CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), Z_PLIST BLOB)"_s);
    // The order matters: a name's position plus one is its entity number. BankEntity is 4,
    // DocumentEntity 7 and TagEntity 15, and the names of the join tables and their columns below
    // contain these numbers. Moving a name means changing those too.
    const QStringList names = {u"BaseEntity"_s,
                               u"WorkspaceEntity"_s,
                               u"WorkspaceRelatedEntity"_s,
                               u"BankEntity"_s,
                               u"CategoryEntity"_s,
                               u"ContactEntity"_s,
                               u"DocumentEntity"_s,
                               u"DocumentTypeEntity"_s,
                               u"FileEntity"_s,
                               u"FileReferenceEntity"_s,
                               u"FileStorageEntity"_s,
                               u"PaymentEntity"_s,
                               u"SenderEntity"_s,
                               u"SourceEntity"_s,
                               u"TagEntity"_s,
                               u"TaxRateEntity"_s,
                               u"TaxValueEntity"_s,
                               u"TransactionEntity"_s};
    for (int i = 0; i < names.size(); ++i) {
        const int number = i + 1;
        // The root has no parent and gets 0, the entities up to workspaceRelatedEntity hang below
        // the root, and the others below workspaceRelatedEntity.
        const int super = number == baseEntity               ? 0
                          : number <= workspaceRelatedEntity ? baseEntity
                                                             : workspaceRelatedEntity;
        exec(m_db,
             u"INSERT INTO Z_PRIMARYKEY VALUES (%1, '%2', %3, 0)"_s.arg(number).arg(names[i]).arg(super));
    }
    // The columns of the whole hierarchy in its root's table, including some the migration never reads.
    const QStringList columns = {u"ZARCHIVED INTEGER"_s,      u"ZCOLOR BLOB"_s,
                                 u"ZDATECREATED TIMESTAMP"_s, u"ZDATEUPDATED TIMESTAMP"_s,
                                 u"ZDEVICEUID VARCHAR"_s,     u"ZINDEX INTEGER"_s,
                                 u"ZNAME VARCHAR"_s,          u"ZNOTES VARCHAR"_s,
                                 u"ZTITLE VARCHAR"_s,         u"ZTYPE VARCHAR"_s,
                                 u"ZUID VARCHAR"_s,           u"ZWORKSPACE INTEGER"_s,
                                 u"ZIBAN VARCHAR"_s,          u"ZIBAN1 VARCHAR"_s,
                                 u"ZBUDGET DECIMAL"_s,        u"ZAMOUNT DECIMAL"_s,
                                 u"ZAMOUNT1 DECIMAL"_s,       u"ZCONFIRMED INTEGER"_s,
                                 u"ZCONTENT VARCHAR"_s,       u"ZCREDIT INTEGER"_s,
                                 u"ZCURRENCYCODE VARCHAR"_s,  u"ZDATE TIMESTAMP"_s,
                                 u"ZDUEDATE TIMESTAMP"_s,     u"ZEXCHANGERATE DECIMAL"_s,
                                 u"ZGROSS DECIMAL"_s,         u"ZIMPORTGROUPDATE TIMESTAMP"_s,
                                 u"ZINBOX INTEGER"_s,         u"ZMETADATA VARCHAR"_s,
                                 u"ZNET DECIMAL"_s,           u"ZOCR INTEGER"_s,
                                 u"ZPAYMENTDATE TIMESTAMP"_s, u"ZREFERENCE VARCHAR"_s,
                                 u"ZTAX DECIMAL"_s,           u"ZURLSTRING VARCHAR"_s,
                                 u"ZCATEGORY INTEGER"_s,      u"ZDOCUMENTFILE INTEGER"_s,
                                 u"ZORIGINALFILE INTEGER"_s,  u"ZSENDER INTEGER"_s,
                                 u"ZSTORAGE INTEGER"_s,       u"ZEXTENSION VARCHAR"_s,
                                 u"ZUTI VARCHAR"_s,           u"ZDATA BLOB"_s,
                                 u"ZSIZE INTEGER"_s,          u"ZPERCENT DECIMAL"_s,
                                 u"ZDOCUMENT INTEGER"_s,      u"ZFILE INTEGER"_s};
    // Z_PK is an INTEGER PRIMARY KEY and therefore the row id itself, which is why add can return
    // the last row id as the record's key. An attribute passed to add needs its column in this
    // list, or preparing the INSERT fails.
    exec(m_db,
         u"CREATE TABLE ZBASEENTITY (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "_s
             + columns.join(u", "_s) + u')');
    // Document.tags (inverse TagEntity.document), named after the document's side.
    exec(
        m_db,
        u"CREATE TABLE Z_7TAGS (Z_7DOCUMENT INTEGER, Z_15TAGS INTEGER, PRIMARY KEY (Z_7DOCUMENT, Z_15TAGS))"_s);
    // Document.banks (inverse BankEntity.documents), named after the bank's side.
    exec(
        m_db,
        u"CREATE TABLE Z_4DOCUMENTS (Z_4BANKS INTEGER, Z_7DOCUMENTS INTEGER, PRIMARY KEY (Z_4BANKS, Z_7DOCUMENTS))"_s);
}

OldLibraryFixture::~OldLibraryFixture()
{
    close();
}

QString OldLibraryFixture::databasePath() const
{
    return QDir(m_folder).filePath(u"Database.sqlite"_s);
}

// Inserts one record and returns its key, for use in relations such as "storage". The map is
// walked twice in the same key order, first for columns and placeholders, then for the values.
// With "name" and "uid" the columns are Z_ENT, Z_OPT, ZNAME, ZUID and the values end in two
// question marks.
qint64 OldLibraryFixture::add(Entity entity, const QVariantMap &values)
{
    QStringList columns = {u"Z_ENT"_s, u"Z_OPT"_s};
    QStringList placeholders = {QString::number(int(entity)), u"1"_s};
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns.append(columnFor(entity, it.key()));
        placeholders.append(u"?"_s);
    }
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = (u"INSERT INTO ZBASEENTITY ("_s + columns.join(u',') + u") VALUES ("_s
                            + placeholders.join(u',') + u')')
                               .toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr), SQLITE_OK);
    // SQLite counts parameters from 1. Entity and Z_OPT are written into the SQL as numbers, so
    // the first placeholder belongs to the first map entry.
    int index = 1;
    // Dates are stored as seconds since the start of 2001 in UTC, with milliseconds as the
    // fraction: midnight UTC on 2 January 2001 becomes 86400.0.
    static const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++index) {
        const QVariant &value = it.value();
        switch (value.typeId()) {
        case QMetaType::QDateTime:
            sqlite3_bind_double(statement, index, referenceDate.msecsTo(value.toDateTime()) / 1000.0);
            break;
        case QMetaType::Double:
            sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Bool:
            sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        // Everything else is stored as text. An attribute left out of the map stays NULL, whereas
        // a null string passed in becomes empty text.
        default: {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because text is gone
            // before the statement runs.
            sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    }
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    // An unfinished statement would keep sqlite3_close from closing the database.
    sqlite3_finalize(statement);
    return sqlite3_last_insert_rowid(m_db);
}

void OldLibraryFixture::addTag(qint64 document, qint64 tag)
{
    exec(m_db, u"INSERT INTO Z_7TAGS VALUES (%1, %2)"_s.arg(document).arg(tag));
}

// The table has the bank first, so the arguments are swapped compared with the parameters.
void OldLibraryFixture::addBank(qint64 document, qint64 bank)
{
    exec(m_db, u"INSERT INTO Z_4DOCUMENTS VALUES (%1, %2)"_s.arg(bank).arg(document));
}

// Adds a storage record, the bytes on disk and a file record pointing to the storage. The key
// returned is the file record's, not the storage's.
qint64 OldLibraryFixture::addStoredFile(const QString &uid,
                                        const QByteArray &bytes,
                                        const QString &extension,
                                        const QString &uti)
{
    QVariantMap storage = {{u"uid"_s, uid}};
    if (!extension.isNull())
        storage.insert(u"extension"_s, extension);
    if (!uti.isNull())
        storage.insert(u"uti"_s, uti);
    const qint64 stored = add(fileStorageEntity, storage);
    // Null bytes leave a record without its file on disk; empty but non-null bytes create a file
    // of length zero.
    if (!bytes.isNull())
        writeDocumentFile(uid, bytes);
    return add(fileEntity, {{u"storage"_s, stored}});
}

void OldLibraryFixture::writeDocumentFile(const QString &uid, const QByteArray &bytes)
{
    // The file is named by the uid alone, without the extension, and "Documents" exists since the
    // constructor.
    QFile file(QDir(m_folder).filePath(u"Documents/"_s + uid));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The list is first written as XML; for the binary form that file is read back, converted with
// libplist and overwritten.
void OldLibraryFixture::writeSettings(const QVariantMap &settings, bool binary)
{
    const QString path = QDir(m_folder).filePath(u"Settings.plist"_s);
    ASSERT_TRUE(ZRDorvaneSettings::writePropertyList(path, settings));
    if (!binary)
        return;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    // The same QFile is opened again for writing below, which needs it closed first.
    file.close();
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    // root starts as null, so a failed parse shows here, before the conversion uses it.
    ASSERT_NE(root, nullptr);
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    plist_free(root);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Binary data can contain zero bytes, so the length has to be passed along.
    file.write(bytes, length);
    // The converted buffer is separate from the tree freed above and belongs to the caller.
    free(bytes);
}

void OldLibraryFixture::close()
{
    if (m_db)
        sqlite3_close(m_db);
    // Clearing the pointer lets a test close the database early and the destructor call this again
    // without closing it twice.
    m_db = nullptr;
}

// Gives one line for each file below the folder, made of its relative path and the SHA-256 of its
// content. Equal lists before and after an operation mean that no file was added, removed, renamed
// or altered; times and empty folders do not count.
QStringList OldLibraryFixture::fingerprint(const QString &folder)
{
    QStringList lines;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened still gets its line, with the hash of no bytes.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        lines.append(
            QDir(folder).relativeFilePath(path) + u' '
            + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    }
    // The iterator promises no order, so unsorted lists of the same folder could differ.
    lines.sort();
    return lines;
}
