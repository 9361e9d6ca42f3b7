// SPDX-License-Identifier: AGPL-3.0-or-later
// End to end: real files go through the library's import on one machine; a second machine then builds its
// database from the library folder alone (as after a crash, a new per-machine folder or "Rebuild from the
// Library Folder") and must hold every record with every value the first one has.

#include "ImportLibraryFixture.h"
#include "foundation/ZqCalendar.h"
#include "library/ZqLibrarySyncEngine.h"
#include "support/MinimalPdf.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <sys/xattr.h>

#include <map>

using namespace Qt::StringLiterals;

namespace
{

// Every record of the context, deleted ones too: uid -> attribute -> value, in the form the library
// folder carries it.
using RecordValues = std::map<QString, std::map<QString, QString>>;

RecordValues allRecordValues(ManagedObjectContext &moc)
{
    // Each machine's own: the record's sync bookkeeping and the import's work state never travel, and
    // the creation and update times are those of the transactions that brought the record.
    static const QSet<QString> machineOwn =
        {u"syncTime_"_s, u"syncHistory_"_s, u"busy"_s, u"statusCode"_s, u"dateCreated"_s, u"dateUpdated"_s};
    RecordValues records;
    moc.performAndWait([&] {
        FetchRequest request;
        request.entityName = QString::fromLatin1(BaseSchema::entityName);
        for (ManagedObject *object : moc.fetch(request)) {
            std::map<QString, QString> &values = records[object->value(u"uid"_s).toText()];
            values[u"kind"_s] = object->entity().name();
            for (const AttributeDescription &attribute : object->entity().attributes()) {
                if (machineOwn.contains(attribute.name))
                    continue;
                const StoreValue value = object->value(attribute.name);
                // Dates travel as day numbers.
                values[attribute.name] = value.kind() == StoreValue::Kind::date
                                             ? QString::number(zqDateInt(value.toDate()))
                                             : value.description();
            }
        }
    });
    return records;
}

// As a sync tool brings a folder to another machine: every file the target lacks, at the same place.
void copyFolder(const QString &source, const QString &target)
{
    QDirIterator files(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString copy = target + path.mid(source.size());
        if (QFile::exists(copy))
            continue;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
        ASSERT_TRUE(QFile::copy(path, copy)) << path.toStdString();
    }
}

QByteArray receiptPdf(int number)
{
    MinimalPdf::Page page;
    const QByteArray text = "Invoice " + QByteArray::number(1000 + number) + " Date 2024-03-"
                            + QByteArray::number(10 + number) + " Total " + QByteArray::number(20 + number)
                            + ".50 EUR";
    page.content = MinimalPdf::text(72, 700, 12, text);
    return MinimalPdf::build({page});
}

QByteArray picture(int number)
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawText(20, 60, u"Receipt %1 Total %2.00"_s.arg(number).arg(number * 3));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(ImportedLibraryRebuildTest, SecondMachineBuiltFromTheFolderHoldsEveryImportedValue)
{
    ImportLibraryFixture first;
    first.open();
    QList<QUrl> files;
    for (int number = 0; number < 14; ++number) {
        const QString path = first.writeSource(u"pdf/receipt-%1.pdf"_s.arg(number), receiptPdf(number));
        if (number % 4 == 0) {
            // Some carry the file manager's tags and comment, which the import turns into tags and notes.
            const QByteArray name = QFile::encodeName(path);
            setxattr(name.constData(), "user.xdg.tags", "Travel,Office", 13, 0);
            setxattr(name.constData(), "user.xdg.comment", "Paid in cash", 12, 0);
        }
        files.append(QUrl::fromLocalFile(path));
    }
    for (int number = 0; number < 2; ++number)
        files.append(
            QUrl::fromLocalFile(first.writeSource(u"png/picture-%1.png"_s.arg(number), picture(number))));
    const QDir fixtures(QStringLiteral(DK_FIXTURES_DIR "/import"));
    for (const QString &name : fixtures.entryList({u"scanned-receipt-*.jpg"_s}, QDir::Files, QDir::Name)) {
        const QString copy = QDir(first.sourcesPath()).filePath(name);
        ASSERT_TRUE(QFile::copy(fixtures.filePath(name), copy));
        files.append(QUrl::fromLocalFile(copy));
    }
    ASSERT_EQ(files.size(), 20);

    first.library->doImport(files);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<DocumentSchema> documents = first.documents();
            return documents.size() == files.size()
                   && std::none_of(documents.begin(), documents.end(), [](const DocumentSchema &d) {
                          return d.busy();
                      });
        },
        // Six pictures go through text recognition, under the sanitizers and beside other tests.
        240000))
        << first.documents().size() << " documents";
    first.close();

    // The second machine: the library folder as a sync tool brings it, at a place of its own. Its
    // start-up's own changes (the library's one-time clean-up) go back to the first machine, which then
    // holds the values to compare with.
    ImportLibraryFixture second;
    ASSERT_TRUE(QDir(second.libraryPath()).removeRecursively());
    copyFolder(first.libraryPath(), second.libraryPath());
    second.open();
    const RecordValues rebuilt = allRecordValues(second.moc());
    second.close();
    copyFolder(second.libraryPath(), first.libraryPath());
    first.open();
    const RecordValues imported = allRecordValues(first.moc());

    int documents = 0;
    int withAmountAndDate = 0;
    int differences = 0;
    for (const auto &[uid, values] : imported) {
        SCOPED_TRACE(uid.toStdString());
        if (values.at(u"kind"_s) == u"DocumentSchema"_s) {
            ++documents;
            withAmountAndDate += values.at(u"gross"_s) != u"nil"_s && values.at(u"date"_s) != u"nil"_s;
        }
        const auto found = rebuilt.find(uid);
        if (found == rebuilt.end()) {
            ADD_FAILURE() << "missing " << values.at(u"kind"_s).toStdString();
            ++differences;
            continue;
        }
        for (const auto &[key, value] : values) {
            const QString other = found->second.count(key) ? found->second.at(key) : u"(none)"_s;
            if (other != value) {
                ++differences;
                ADD_FAILURE() << values.at(u"kind"_s).toStdString() << '.' << key.toStdString() << ": "
                              << value.toStdString() << " became " << other.toStdString();
            }
        }
    }
    EXPECT_EQ(documents, files.size());
    // The import read amounts and dates from the files, so that the comparison covers them.
    EXPECT_GT(withAmountAndDate, 0);
    EXPECT_EQ(differences, 0);
}

// Three machines import at the same time into one shared folder, each reaching it by a path of its own;
// after the sync passes every machine holds every record with the same values.
TEST(ImportedLibraryRebuildTest, ThreeMachinesImportingAtOnceEndWithTheSameRecords)
{
    std::vector<std::unique_ptr<ImportLibraryFixture>> machines;
    for (int index = 0; index < 3; ++index)
        machines.push_back(std::make_unique<ImportLibraryFixture>());
    for (int index = 1; index < 3; ++index) {
        ASSERT_TRUE(QDir(machines[index]->libraryPath()).removeRecursively());
        ASSERT_TRUE(QFile::link(machines[0]->libraryPath(), machines[index]->libraryPath()));
    }
    for (auto &machine : machines)
        machine->open();

    int number = 0;
    for (auto &machine : machines) {
        QList<QUrl> files;
        for (int file = 0; file < 3; ++file, ++number)
            files.append(QUrl::fromLocalFile(
                machine->writeSource(u"receipt-%1.pdf"_s.arg(number), receiptPdf(number))));
        files.append(
            QUrl::fromLocalFile(machine->writeSource(u"picture-%1.png"_s.arg(number), picture(number))));
        ++number;
        machine->library->doImport(files);
    }
    // Twelve imports with text recognition on three machines: a machine busy with other builds and tests
    // takes minutes, so the waits are generous; they end as soon as the work has.
    constexpr int patienceMs = 200000;
    const auto importsDone = [&](ImportLibraryFixture &machine) {
        const QList<DocumentSchema> documents = machine.documents();
        return std::none_of(documents.begin(), documents.end(), [](const DocumentSchema &d) {
            return d.busy();
        });
    };
    for (auto &machine : machines)
        ASSERT_TRUE(QTest::qWaitFor([&] { return machine->documents().size() >= 4 && importsDone(*machine); },
                                    patienceMs));

    // Two rounds: the first brings every machine the others' files, the second what the first wrote.
    for (int round = 0; round < 2; ++round) {
        for (auto &machine : machines) {
            ZqLibrarySyncEngine &engine = *machine->library->syncEngine();
            engine.triggerSyncImmediate(u"Test"_s);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.isSyncPassQueued(); }, patienceMs));
        }
    }
    const RecordValues first = allRecordValues(machines[0]->moc());
    int documents = 0;
    for (const auto &[uid, values] : first)
        documents += values.at(u"kind"_s) == u"DocumentSchema"_s ? 1 : 0;
    EXPECT_EQ(documents, number);
    for (int index = 1; index < 3; ++index) {
        SCOPED_TRACE(index);
        const RecordValues other = allRecordValues(machines[index]->moc());
        EXPECT_EQ(other.size(), first.size());
        for (const auto &[uid, values] : first) {
            const auto found = other.find(uid);
            ASSERT_NE(found, other.end()) << values.at(u"kind"_s).toStdString() << ' ' << uid.toStdString();
            for (const auto &[key, value] : values)
                EXPECT_EQ((found->second.count(key) ? found->second.at(key) : u"(none)"_s).toStdString(),
                          value.toStdString())
                    << values.at(u"kind"_s).toStdString() << '.' << key.toStdString();
        }
    }
}
