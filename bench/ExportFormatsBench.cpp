// SPDX-License-Identifier: AGPL-3.0-or-later
// Prints how long a library of 100,000 documents takes to export to CSV, XLSX and JSON, and the peak
// memory of the process. Goals: under 60 s for the three together, under 1 GiB.
#include "export/FakeExportLibrary.h"
#include "export/ZRExport.h"
#include "export/ZRExportRun.h"
#include "model/AppWorkspace.h"
#include "model/BaseSchema.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/SettingsRecords.h"
#include "model/TaxRate.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace
{

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir folder;
    // A second argument keeps the exported files there (for scripts/check-xlsx-with-libreoffice).
    const QString outFolder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : folder.path();
    auto store = std::make_shared<SqliteStore>(folder.filePath(QStringLiteral("library.sqlite")),
                                               ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
    std::unique_ptr<ManagedObjectContext> main = ManagedObjectContext::makeMainContext(store);
    BaseSchema::installInsertDefaults(*main);
    auto workspace = std::make_shared<AppWorkspace>();
    workspace->setDefaultCurrency(QStringLiteral("EUR"));
    zqSetWorkspace(*main, workspace);
    zqEnsureSettingsRecords(*main);
    TaxRates rates;
    for (double rate : {7.0, 19.0})
        rates.emplace(zqTaxRateKey(rate), TaxRate(rate));
    SettingsSchema::zqSingleton(*main).setZqTaxRates(rates);

    QElapsedTimer timer;
    timer.start();
    QList<QString> contacts;
    QList<QString> categories;
    for (int i = 0; i < 500; ++i) {
        ContactSchema contact(main->insertObject(QStringLiteral("ContactSchema")));
        contact.setTitle(QStringLiteral("Supplier %1").arg(i));
        contacts.append(contact.uid());
    }
    for (int i = 0; i < 20; ++i) {
        CategorySchema category(main->insertObject(QStringLiteral("CategorySchema")));
        category.setTitle(QStringLiteral("Category %1").arg(i));
        categories.append(category.uid());
    }
    QList<DocumentSchema> documents;
    documents.reserve(count);
    for (int i = 0; i < count; ++i) {
        DocumentSchema document(main->insertObject(QStringLiteral("DocumentSchema")));
        document.setContact(contacts[i % contacts.size()]);
        document.setCategory(categories[i % categories.size()]);
        document.setDate(QDateTime(QDate(2024, 1, 1).addDays(i % 365), QTime(0, 0)));
        document.setCurrencyCode(QStringLiteral("EUR"));
        document.setNotes(QStringLiteral("Note of document %1").arg(i));
        document.setGross(Decimal::fromString(QStringLiteral("%1.19").arg(100 + i % 900)));
        document.zqSetTaxDetailWithPercent(19, Decimal::fromString(QStringLiteral("%1.00").arg(i % 50)));
        document.zqTaxUpdateSum();
        documents.append(document);
    }
    QString error;
    if (!main->save(&error)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("made %d documents in %.1f s, peak %.0f MiB\n", count, timer.elapsed() / 1000.0, peakMiB());

    auto library = std::make_shared<FakeExportLibrary>(*main);
    ZRExport exporter(library);
    LocalSchema local = LocalSchema::zqSingleton(*main);

    const struct {
        const char *name;
        void (LocalSchema::*option)(bool);
    } formats[] = {
        {"CSV", &LocalSchema::setLExportCSV},
        {"XLSX", &LocalSchema::setLExportXLS},
        {"JSON", &LocalSchema::setLExportJSON},
    };

    double total = 0;
    for (const auto &format : formats) {
        for (const auto &other : formats)
            (local.*other.option)(false);
        (local.*format.option)(true);
        const double before = peakMiB();
        timer.restart();
        const ZRExportReport report =
            exporter.exportPositions(documents,
                                     QDir(folder.path()).filePath(QStringLiteral("Export")),
                                     false);
        const double seconds = timer.elapsed() / 1000.0;
        total += seconds;
        if (!report.succeeded() || report.writtenItems.isEmpty()) {
            std::fprintf(stderr, "%s failed: %s\n", format.name, qPrintable(report.summary()));
            return 1;
        }
        std::printf("%-4s %8.1f s  %8.1f MB  peak %.0f MiB (before %.0f MiB)\n",
                    format.name,
                    seconds,
                    QFileInfo(report.writtenItems.first()).size() / 1e6,
                    peakMiB(),
                    before);
    }
    std::printf("all three: %.1f s (goal under 60 s), peak %.0f MiB (goal under 1024 MiB)\n",
                total,
                peakMiB());
    return 0;
}
