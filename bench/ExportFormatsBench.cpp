// SPDX-License-Identifier: AGPL-3.0-or-later
// Prints how long a library of 100,000 documents takes to export to CSV, XLSX and JSON, and the peak
// memory of the process. Goals: under 60 s for the three together, under 1 GiB. Beside each, in the same
// run, a plain writer of the same rows: Python's standard csv and json modules (through python3, when
// there is one) writing the rows and objects the export wrote, and libxlsxwriter writing the cells of
// the exported rows straight into a workbook. Goals: CSV and JSON at most half of Python's time, XLSX
// at most 1.5 times libxlsxwriter's.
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
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <xlsxwriter.h>

#include <cstdio>

namespace
{

// The figure is the highest resident size the process has ever reached, so it never falls. Memory
// used for making the documents, or by an earlier format, is still in the figure printed for a
// later one.
double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Writes the rows of the CSV file with Python's csv module and the JSON file's array with its json module
// (members in key order, compact, as the export writes them), reading them first; prints nothing. The
// seconds of each write alone, by format name; empty without python3.
QMap<QString, double> pythonSeconds(const QString &csvPath, const QString &jsonPath, const QString &folder)
{
    // The search goes through PATH. Without an interpreter the empty map makes the comparisons in
    // main print "not measured" and the run goes on.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return {};
    // With -c the first argument is "-c" itself, so the three paths start at sys.argv[1]. Both
    // inputs are loaded before the first clock starts, and each time is printed after its with
    // block has closed the output file, so the closing flush is counted and the reading is not.
    static const char script[] = R"(
import csv, json, sys, time
csv_in, json_in, folder = sys.argv[1:4]
with open(csv_in, newline='', encoding='utf-8-sig') as f:
    rows = list(csv.reader(f, delimiter=';'))
with open(json_in, encoding='utf-8') as f:
    data = json.load(f)
start = time.perf_counter()
with open(folder + '/python.csv', 'w', newline='', encoding='utf-8') as f:
    csv.writer(f, delimiter=';', quoting=csv.QUOTE_ALL, lineterminator='\n').writerows(rows)
print('CSV', time.perf_counter() - start)
start = time.perf_counter()
with open(folder + '/python.json', 'w', encoding='utf-8') as f:
    json.dump(data, f, ensure_ascii=False, sort_keys=True, separators=(',', ':'))
print('JSON', time.perf_counter() - start)
)";
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), csvPath, jsonPath, folder});
    // The wait has no time limit, as a large library can keep Python busy for longer than the
    // default of 30 seconds. It also answers false when the process could not be started.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "python3 failed: %s\n", process.readAllStandardError().constData());
        return {};
    }
    QMap<QString, double> seconds;
    // A line such as "CSV 0.42" gives two fields, the name and the seconds. The newline at the end
    // of the output leaves one empty piece, which has a single field and is skipped.
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            seconds.insert(QString::fromLatin1(fields[0]), fields[1].toDouble());
    }
    return seconds;
}

// The cells of the export's CSV file (every cell quoted, ';' between cells).
QList<QStringList> csvRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark stands before the opening quote of the first cell, so if it stayed it
    // would become the first character of that cell.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    // True between the opening and the closing quote of a cell. While it is true, ';' and a
    // newline are content; otherwise they end a cell or a row. For example "a;b";"say ""x""" reads
    // as the two cells a;b and say "x".
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside a cell stands for one quote. The second of the pair is
            // skipped and the cell stays open. The length test keeps the look-ahead inside the
            // text when a quote is its last character.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            // The exchange hands over the finished cell and leaves an empty one for the next. An
            // empty cell is appended too, so the later cells of the row keep their column numbers.
            row.append(std::exchange(cell, QString()));
        } else if (c == u'\n') {
            // A newline ends the last cell and then the row. Rows are appended only here, so each
            // row, the last one included, must end with a newline.
            row.append(std::exchange(cell, QString()));
            rows.append(std::exchange(row, QStringList()));
        } else {
            cell += c;
        }
    }
    return rows;
}

// The seconds libxlsxwriter takes to write the rows into a workbook of one sheet in its constant-memory
// mode, as the export uses it: numbers as numbers, other cells as strings.
double libxlsxwriterSeconds(const QList<QStringList> &rows, const QString &path)
{
    // The clock runs from before the workbook is made until after it is closed, because
    // libxlsxwriter puts the .xlsx file together in workbook_close. Turning the cell texts into
    // numbers or UTF-8 is counted as well.
    QElapsedTimer timer;
    timer.start();
    lxw_workbook_options options{};
    // In this mode a row is flushed as soon as a later one begins, so cells must arrive in rising
    // row order. The loops below keep to that.
    options.constant_memory = LXW_TRUE;
    // The encoded name stays in a variable so that the pointer handed to the library remains valid
    // for the call.
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new_opt(name.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        for (qsizetype c = 0; c < row.size(); ++c) {
            bool number = false;
            const double value = row[c].toDouble(&number);
            if (number)
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), value, nullptr);
            else
                worksheet_write_string(sheet,
                                       lxw_row_t(r),
                                       lxw_col_t(c),
                                       row[c].toUtf8().constData(),
                                       nullptr);
        }
    }
    // Closing also frees the workbook and its sheet, so neither may be used after this. The -1 for
    // a failed close is taken as "not measured" by the ratio lambda in main.
    const bool written = workbook_close(workbook) == LXW_NO_ERROR;
    return written ? timer.elapsed() / 1000.0 : -1;
}

} // namespace

// The first argument is the number of documents, the second a folder for the exported files. The
// comparisons come last because they read the files the exports leave behind. The exit code is 1
// when the save or an export fails; a missed goal is only printed and still ends with 0.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A smaller count gives a quick trial, but the goals printed further down stay those for
    // 100,000 documents.
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    // Declared before the store and the context, so it is destroyed after them and the database
    // file outlives its users.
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
    // Two rates, 7 and 19 percent. The documents made below carry their tax at 19.
    TaxRates rates;
    for (double rate : {7.0, 19.0})
        rates.emplace(zqTaxRateKey(rate), TaxRate(rate));
    SettingsSchema::zqSingleton(*main).setZqTaxRates(rates);

    // This first measurement covers the contacts, categories, documents and the save. The timer is
    // restarted for each export.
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
    // Each export below gets this same list, so the three formats are measured on the same
    // documents in the same order.
    QList<DocumentSchema> documents;
    documents.reserve(count);
    for (int i = 0; i < count; ++i) {
        DocumentSchema document(main->insertObject(QStringLiteral("DocumentSchema")));
        // The remainders spread the documents evenly and make every run build the same library.
        // Document 501 gets contact 1, category 1 and the date 136 days after 1 January 2024,
        // which is 16 May.
        document.setContact(contacts[i % contacts.size()]);
        document.setCategory(categories[i % categories.size()]);
        document.setDate(QDateTime(QDate(2024, 1, 1).addDays(i % 365), QTime(0, 0)));
        document.setCurrencyCode(QStringLiteral("EUR"));
        document.setNotes(QStringLiteral("Note of document %1").arg(i));
        // Amounts run from 100.19 to 999.19 and then repeat. They are made from text, so no binary
        // rounding gets into the decimals.
        document.setGross(Decimal::fromString(QStringLiteral("%1.19").arg(100 + i % 900)));
        // The tax amount runs from 0.00 to 49.00 and is not worked out from the gross: document
        // 949 has a gross of 149.19 and a tax of 49.00.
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

    // Pairs a format's printed name with the setter that switches it on, as a pointer to member.
    // The names are also the keys of the two maps below and are looked up again as literals after
    // the loop, so they must match there.
    const struct {
        const char *name;
        void (LocalSchema::*option)(bool);
    } formats[] = {
        {"CSV", &LocalSchema::setLExportCSV},
        {"XLSX", &LocalSchema::setLExportXLS},
        {"JSON", &LocalSchema::setLExportJSON},
    };

    double total = 0;
    QMap<QString, double> seconds;
    QMap<QString, QString> kept; // a copy of each exported file, by format name
    for (const auto &format : formats) {
        // All three options are cleared before one is set, so exactly one is on in each pass.
        // Otherwise the XLSX pass would still have CSV on and its time would cover both.
        for (const auto &other : formats)
            (local.*other.option)(false);
        (local.*format.option)(true);
        // As the peak only grows, the same figure before and after means that this format needed
        // no more memory than had been reached already.
        const double before = peakMiB();
        timer.restart();
        const ZRExportReport report =
            exporter.exportPositions(documents,
                                     QDir(folder.path()).filePath(QStringLiteral("Export")),
                                     false);
        const double formatSeconds = timer.elapsed() / 1000.0;
        total += formatSeconds;
        // The list of written items is tested here because first() below needs at least one entry.
        if (!report.succeeded() || report.writtenItems.isEmpty()) {
            std::fprintf(stderr, "%s failed: %s\n", format.name, qPrintable(report.summary()));
            return 1;
        }
        seconds.insert(QString::fromLatin1(format.name), formatSeconds);
        const QString copy = QDir(outFolder).filePath(QStringLiteral("exported.")
                                                      + QFileInfo(report.writtenItems.first()).suffix());
        // QFile::copy does not overwrite, so a file kept by an earlier run in the same folder has
        // to go first. The copy is needed because all three exports are given the same target
        // path.
        QFile::remove(copy);
        QFile::copy(report.writtenItems.first(), copy);
        kept.insert(QString::fromLatin1(format.name), copy);
        std::printf("%-4s %8.1f s  %8.1f MB  peak %.0f MiB (before %.0f MiB)\n",
                    format.name,
                    formatSeconds,
                    QFileInfo(report.writtenItems.first()).size() / 1e6,
                    peakMiB(),
                    before);
    }
    std::printf("all three: %.1f s (goal under 60 s), peak %.0f MiB (goal under 1024 MiB)\n",
                total,
                peakMiB());

    // A baseline of 0 or less means there is none: a missing map key reads as 0 and a failed
    // workbook gives -1. With 2.0 s against 5.0 s and a goal of 0.5 the limit is 2.5 s, so the
    // goal is met.
    const auto ratio = [&](const char *name, const char *against, double theirs, double goal) {
        const double ours = seconds.value(QString::fromLatin1(name));
        if (theirs <= 0) {
            std::printf("%-4s against %s: not measured\n", name, against);
            return;
        }
        std::printf("%-4s against %s: %.2f s against %.2f s, ratio %.2f, goal at most %.1f: %s\n",
                    name,
                    against,
                    ours,
                    theirs,
                    ours / theirs,
                    goal,
                    ours <= goal * theirs ? "met" : "missed");
    };
    // By now the peak memory has been printed, so neither the baselines nor the parsed rows below
    // count in it.
    const QMap<QString, double> python =
        pythonSeconds(kept.value(QStringLiteral("CSV")), kept.value(QStringLiteral("JSON")), folder.path());
    ratio("CSV", "Python's csv", python.value(QStringLiteral("CSV")), 0.5);
    ratio("JSON", "Python's json", python.value(QStringLiteral("JSON")), 0.5);
    // The rows are parsed before libxlsxwriter's clock starts, so its time holds no CSV reading.
    const QList<QStringList> rows = csvRows(kept.value(QStringLiteral("CSV")));
    ratio("XLSX",
          "libxlsxwriter",
          libxlsxwriterSeconds(rows, folder.filePath(QStringLiteral("direct.xlsx"))),
          1.5);
    return 0;
}
