// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportRun.h"

#include "export/ZRCsvWriter.h"
#include "export/ZRExportDATEV.h"
#include "export/ZRExportDestination.h"
#include "export/ZRExportFiles.h"
#include "export/ZRExportRunPrivate.h"
#include "export/ZRJsonWriter.h"
#include "export/ZRPdfExport.h"
#include "export/ZRXlsWriter.h"
#include "foundation/ZqAppFolders.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqReleaseOnMainThread.h"
#include "model/DocumentJsonWriter.h"
#include "model/ZqDocumentLibrary.h"
#include "platform/zip/ZipArchive.h"
#include "platform/zip/ZipError.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace
{

// Whether a file of the run holds the documents' export file names: the PDFs, the originals, the JSON
// and the DATEV report do, the tables only with their file name column. A run without them leaves the
// latest batch of names as it is.
bool writesFileNames(const ZRExportRequest &request)
{
    const ZRExportOptions &options = request.options;
    if (options.datev || options.json || options.pdf || options.originals)
        return true;
    // The match is on the column id "filename"; renaming that id in the table would leave the run
    // without fixed names for a table that shows them.
    return (options.xls || options.csv) && request.table.rowIds.contains(u"filename"_s);
}

} // namespace

ZRExportRun::ZRExportRun(ZRExportRequest request, Progress progress, const std::atomic<bool> *cancel)
    : d(std::make_unique<ZRExportRunPrivate>())
{
    // The run keeps the cancel pointer, not a copy of the flag, so the flag must outlive the run.
    d->request = std::move(request);
    d->progress = std::move(progress);
    d->cancel = cancel;
}

// Defined here, where ZRExportRunPrivate is a complete type, as the deleter of unique_ptr
// requires.
ZRExportRun::~ZRExportRun() = default;

QString ZRExportRun::baseName(const QString &destination)
{
    // Only the last extension is cut: "Q1.north.zip" gives "Q1.north".
    return QFileInfo(destination).completeBaseName();
}

ZRExportReport ZRExportRun::run()
{
    const ZRExportOptions &options = d->request.options;
    // The base name and the export folder must be set before any writer runs, since the writers
    // build their targets from both. prepareFolder() stands outside the try block below, so what
    // it throws reaches the caller.
    d->base = baseName(d->request.destination);
    d->prepareFolder();
    // Fixes each document's file name within this export (repeats numbered " 1", " 2" ...), when a file
    // of it names them.
    if (writesFileNames(d->request))
        d->fileNames = DocumentSchema::uniquePromisedFileNames(d->request.documents, false);
    const qsizetype count = d->request.documents.size();
    // Each chosen format passes over all documents once: 200 documents as CSV and PDF give a total
    // of 400.
    for (bool chosen :
         {options.datev, options.xls, options.csv, options.json, options.pdf, options.originals})
        d->total += chosen ? count : 0;
    if (options.xls || options.csv)
        d->report.unconvertedAmounts = d->request.table.unconvertedAmounts(d->request.documents);
    // Failures of single formats are recorded by the writers themselves, so one failed format does
    // not keep the next from running. The cancelled case passes through them, ends the sequence
    // here and becomes a flag in the report.
    try {
        if (options.datev)
            d->writeDatev();
        if (options.xls)
            d->writeXls();
        if (options.csv)
            d->writeCsv();
        if (options.json)
            d->writeJson();
        if (options.pdf)
            d->writePdfs();
        if (options.originals)
            d->writeOriginals();
    } catch (const ZRExportError &error) {
        if (error.errorCase() != ZRExportError::Case::cancelled)
            throw;
        d->report.cancelled = true;
    }
    // Done after the catch, so copies that failed before a cancel are reported too. All of them
    // share one failure.
    if (!d->failedCopies.isEmpty())
        d->report.addFailure(ZRExportError(ZRExportError::Case::copyFailed, d->failedCopies.join(u", "_s)));
    // A cancelled ZIP run packs nothing and drops its temporary folder. Without ZIP, temporaryRoot
    // is empty and the files written before the cancel stay where they are.
    if (d->request.zip && !d->report.cancelled)
        d->packZip();
    else if (!d->temporaryRoot.isEmpty() && d->report.cancelled)
        zqRemoveFolder(QUrl::fromLocalFile(d->temporaryRoot));
    return d->report;
}

void ZRExportRunPrivate::prepareFolder()
{
    const QString destination = QFileInfo(request.destination).absoluteFilePath();
    const QString parent = QFileInfo(destination).absolutePath();
    // The parent is checked before anything is created, whichever of the three ways below is
    // taken, because the archive, the new folder or the loose files all land in it.
    ZRExportDestination::check(parent, request.protectedFolders);
    if (request.zip) {
        const std::optional<QUrl> temporary = zqNewEmptyTempFolder();
        if (!temporary) {
            zqLogWarning(u"Could not create temp folder. Aborting."_s);
            throw ZRExportError(ZRExportError::Case::folderCreation, u"temporary folder"_s);
        }
        // The root is remembered apart from the export folder inside it, as cleaning up removes
        // the root with everything below.
        temporaryRoot = temporary->toLocalFile();
        exportFolder = QDir(temporaryRoot).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        // If the inner folder cannot be made, the root itself takes the files.
        if (!QDir().mkpath(exportFolder))
            exportFolder = temporaryRoot;
        return;
    }
    if (request.options.createFolder) {
        // An existing item keeps its place: the export gets a new folder beside it.
        const QString folder = ZRExportDestination::unique(destination);
        // The parent has passed already; this tests the new folder's own path, which may be a
        // protected folder though its parent is not.
        ZRExportDestination::check(folder, request.protectedFolders);
        if (!zqMakeDirectory(QUrl::fromLocalFile(folder))) {
            zqLogWarning(u"Folder creation did fail. Aborting."_s);
            throw ZRExportError(ZRExportError::Case::folderCreation, folder);
        }
        exportFolder = folder;
        return;
    }
    // Loose files need a folder that exists already; this way of exporting creates none.
    if (!QFileInfo(parent).isDir()) {
        zqLogWarning(u"Target folder does not exist. Aborting."_s);
        throw ZRExportError(ZRExportError::Case::targetFolderMissing, parent);
    }
    // The destination's last component then only names the files: "/out/Q1" as CSV gives
    // "/out/Q1.csv".
    exportFolder = parent;
}

QString ZRExportRunPrivate::freePath(const QString &folder, const QString &name)
{
    // One ZqUniqueFileNames per folder is kept for the whole run, so all writers that put files
    // into a folder draw their names from the same object.
    auto found = names.find(folder);
    if (found == names.end())
        found = names.insert(folder, ZqUniqueFileNames(QUrl::fromLocalFile(folder)));
    return QDir(folder).filePath(found->take(name));
}

std::function<void(qsizetype)> ZRExportRunPrivate::stepper()
{
    // A writer counts its documents from the start of its own format, and the fixed start turns
    // that into the count of the run. As the second format over 200 documents, a writer that
    // reports 50 sets done to 250. The function holds this, so it must not outlive the run.
    const qsizetype start = done;
    return [this, start](qsizetype documents) {
        done = start + documents;
        if (progress)
            progress(done, total);
    };
}

void ZRExportRunPrivate::checkCancel() const
{
    // Without a flag the run cannot be cancelled. The exception travels through attempt() up to
    // run(), which does not count it as a failure.
    if (cancel && cancel->load())
        throw ZRExportError(ZRExportError::Case::cancelled, exportFolder);
}

// Runs one writer for one target file and settles its outcome: the target is listed only once the
// writer has returned, and an export error becomes an entry in the report, so the next format
// still gets its turn.
void ZRExportRunPrivate::attempt(const QString &target, const std::function<void()> &writer)
{
    const qsizetype start = done;
    try {
        writer();
        report.writtenItems.append(target);
    } catch (const ZRExportError &error) {
        // Rethrown before anything is logged or recorded, otherwise the following formats would go
        // on after a cancel.
        if (error.errorCase() == ZRExportError::Case::cancelled)
            throw;
        zqLogWarning(u"#export "_s + error.description());
        report.addFailure(error);
    }
    // A writer that stopped early still counts its documents as passed.
    done = start + request.documents.size();
    if (progress)
        progress(done, total);
}

void ZRExportRunPrivate::writeDatev()
{
    const QString target = freePath(exportFolder, base + u" DATEV.zip"_s);
    attempt(target, [&] {
        // The only look at the cancel flag here, before the package is begun, since the exporter
        // is not given the flag.
        checkCancel();
        // The exporter also gets failedCopies, so the names it adds end up in the same failure as
        // those of the PDFs and originals.
        report.datevLeftOut =
            ZRExportDATEV::exportDATEVForPositions(request.documents, target, &failedCopies);
    });
}

void ZRExportRunPrivate::writeXls()
{
    const QString target = freePath(exportFolder, base + u".xlsx"_s);
    const XLSGrouping grouping = request.options.xlsGrouped ? XLSGrouping::category : XLSGrouping::none;
    attempt(target, [&] {
        // stepper() is called inside the lambda while done still stands at the start of this
        // format, which is the value it must capture.
        ZRXlsWriter::write(request.documents, request.table, target, grouping, stepper(), cancel);
    });
}

void ZRExportRunPrivate::writeCsv()
{
    const QString target = freePath(exportFolder, base + u".csv"_s);
    attempt(target, [&] { ZRCsvWriter::write(request.documents, request.table, target, stepper(), cancel); });
}

void ZRExportRunPrivate::writeJson()
{
    // The name is taken before the attempt, so that the writer and the report's list of written
    // items use the same path.
    const QString target = freePath(exportFolder, base + u".json"_s);
    // Held for the writing only; the last reference to a library goes on the main thread.
    std::shared_ptr<ZqDocumentLibrary> library = request.assetLibrary.lock();
    attempt(target, [&] {
        ZRJsonWriter::write(request.documents, {library.get(), {}}, target, stepper(), cancel);
    });
    zqReleaseOnMainThread(std::move(library));
}

void ZRExportRunPrivate::writePdfs()
{
    const ZRExportOptions &options = request.options;
    const QList<DocumentSchema> &documents = request.documents;
    if (options.pdfMode == 1) {
        const QString target = freePath(exportFolder, base + u".pdf"_s);
        attempt(target, [&] {
            // With formatting, the whole list goes to one call, which makes the combined file
            // itself; without it, the stored bytes are gathered below and joined.
            if (options.pdfFormatted) {
                ZRPdfExport::pdfForPositions(documents,
                                             options.pdfDuplex,
                                             true,
                                             options.placeholderPdf,
                                             target,
                                             request.corners,
                                             request.pageSize);
                return;
            }
            QList<QByteArray> items;
            for (const DocumentSchema &document : documents) {
                checkCancel();
                // A document without stored bytes adds nothing to the joined file.
                if (std::optional<QByteArray> bytes = document.zqAssetData())
                    items.append(std::move(*bytes));
            }
            ZRPdfExport::writeJoinedPDF(target, items, options.pdfDuplex);
        });
        return;
    }
    QString pdfFolder = exportFolder;
    // Beside other formats the single PDFs get a subfolder; as the only format they go straight
    // into the export folder.
    if (options.hasOtherFormats()) {
        pdfFolder = QDir(exportFolder).filePath(zqLocalized(u"export.fileNameDocuments"_s));
        if (!zqMakeDirectory(QUrl::fromLocalFile(pdfFolder))) {
            report.addFailure(ZRExportError(ZRExportError::Case::pdfWrite, pdfFolder));
            return;
        }
    }
    // Taken once before the loop: a stepper made on each pass would start from a done that has
    // already moved.
    const auto step = stepper();
    for (qsizetype i = 0; i < documents.size(); ++i) {
        checkCancel();
        // Counted before the work, so documents skipped below still move the progress on.
        step(i + 1);
        const DocumentSchema &document = documents[i];
        const std::optional<QByteArray> bytes = document.zqAssetData();
        // No bytes and no wish for placeholders: the document is passed over without being
        // reported as a failure.
        if (!bytes && !options.placeholderPdf)
            continue;
        // fileNames goes by the document's position in the request, so the loop must keep that
        // order. The document's own name steps in for a missing entry.
        const QString name = fileNames.value(i, document.promisedFileName());
        const QFileInfo relative(name);
        QString folder = pdfFolder;
        // A name may bring folders along: "Rent/May/Bill.pdf" goes to the subfolder "Rent/May" as
        // "Bill.pdf". For a bare name path() gives ".", and the file stays in pdfFolder.
        if (const QString sub = relative.path(); !sub.isEmpty() && sub != u"."_s) {
            folder = QDir(pdfFolder).filePath(sub);
            // When the subfolder cannot be made, the file goes into pdfFolder instead of being
            // lost.
            if (!zqMakeDirectory(QUrl::fromLocalFile(folder)))
                folder = pdfFolder;
        }
        const QString file = freePath(folder, relative.fileName());
        QString reason;
        bool written = false;
        if (options.pdfFormatted) {
            // Caught for each document rather than through attempt(), so that one unreadable
            // document costs its own file and not the rest.
            try {
                ZRPdfExport::pdfForPositions({document},
                                             false,
                                             true,
                                             options.placeholderPdf,
                                             file,
                                             request.corners,
                                             request.pageSize);
                written = true;
            } catch (const ZRExportError &error) {
                reason = error.description();
            }
        } else {
            // The bytes can be missing here only when placeholders are wanted, as the test above
            // has skipped the other case.
            written = zqWriteNewFile(file, bytes ? *bytes : ZRPdfExport::placeholderData(), &reason);
        }
        if (written) {
            report.writtenItems.append(file);
        } else {
            zqLogWarning(u"#export "_s + reason);
            // Only the name is kept for the user's summary; the reason goes to the log.
            failedCopies.append(name);
        }
    }
}

void ZRExportRunPrivate::writeOriginals()
{
    const QString folder = QDir(exportFolder).filePath(zqLocalized(u"export.fileNameOriginals"_s));
    // Without the folder no original can be placed, so this is one failure for the whole format
    // instead of one for each document.
    if (!zqMakeDirectory(QUrl::fromLocalFile(folder))) {
        report.addFailure(ZRExportError(ZRExportError::Case::copyFailed, folder));
        return;
    }
    const auto step = stepper();
    for (qsizetype i = 0; i < request.documents.size(); ++i) {
        checkCancel();
        step(i + 1);
        const DocumentSchema &document = request.documents[i];
        // A document without a stored original is left out silently; it is not a failed copy.
        if (!zqAssetStorageFileUrl(document.zqAssetOriginal()))
            continue;
        // Originals never go into the template's folders.
        QString name = QFileInfo(document.promisedFileNameTorso()).fileName();
        // fileName() is empty when the torso ends in a slash, and the whole torso then serves as
        // the name.
        if (name.isEmpty())
            name = document.promisedFileNameTorso();
        // The torso comes without an extension, so the original's own is added, before freePath()
        // makes the complete name unique.
        if (const std::optional<QString> extension = document.zqAssetOriginalExtension())
            name += u'.' + *extension;
        const QString file = freePath(folder, name);
        if (document.zqAssetOriginalCopyTo(QUrl::fromLocalFile(file)))
            report.writtenItems.append(file);
        else
            failedCopies.append(name);
    }
}

void ZRExportRunPrivate::packZip()
{
    // The free name is looked up only now, after all writing, so an archive that appeared during
    // the run is noticed and the new one gets a number.
    const QString destination =
        ZRExportDestination::unique(QFileInfo(request.destination).absoluteFilePath());
    try {
        ZipArchive::packFolder(exportFolder, destination);
    } catch (const ZipError &error) {
        // The written files stay where they are, so the export is not lost with the archive.
        zqLogError(u"Sorry, something went wrong creating the ZIP file: "_s + error.description());
        report.addFailure(ZRExportError(ZRExportError::Case::zipWrite, exportFolder));
        // The report then points to the folder as a whole, and the temporary root is not removed
        // because it holds the only copies.
        report.writtenItems = {exportFolder};
        return;
    }
    // Reached only when the archive is complete. The paths collected so far lie in the folder
    // removed here, so the archive replaces them in the report.
    zqRemoveFolder(QUrl::fromLocalFile(temporaryRoot));
    report.writtenItems = {destination};
}
