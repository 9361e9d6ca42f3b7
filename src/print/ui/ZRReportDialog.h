// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "print/ZRReportOptions.h"

#include <QDialog>
#include <QList>

#include <memory>

class DocumentSchema;
class QPPrintDocument;
class QPPrintPreviewView;
class ZRExportLibrary;
class ZRPrintTempFolder;
class ZRReportDialogPrivate;
class ZRReportRows;

// The printed report of a set of documents as a sheet of the library window: the title, the options and
// the columns beside a preview, printed or saved as PDF. Options and columns are the library's per-machine
// settings, stored at every change; each change lays the report out anew on a worker thread. Output asked
// for before the layout is done waits for it. Main thread; holds its library weakly.
class ZRReportDialog : public QDialog
{
    Q_OBJECT

public:
    ZRReportDialog(std::weak_ptr<ZRExportLibrary> library, QList<DocumentSchema> documents, QWidget *parent);
    ~ZRReportDialog() override;

    const ZRReportOptions &options() const;
    void setOptions(const ZRReportOptions &options);

    QPPrintPreviewView *previewView() const;
    // The document of the latest layout; null before the first one is done.
    std::shared_ptr<const QPPrintDocument> printDocument() const;
    bool isRendering() const;

    // Prints through the print panel; without attachments the sheet closes. Print and Save are refused,
    // and their buttons off, from the one asked for until its write ends.
    void doPrintReport();
    // Asks for a file and saves the report there, then closes the sheet.
    void doSaveDocument();
    // Saves to the path without asking (the save flow after its panel). An existing file is moved to the
    // trash first.
    void saveReportTo(const QString &path);

    // The name the save panel proposes: the library's name and " Report".
    QString suggestedFileName() const;

Q_SIGNALS:
    // A layout was done and is shown.
    void reportRendered();
    // A save finished; the text is empty on success, else the reason shown to the user.
    void reportSaved(const QString &path, const QString &failure);
    // A print panel opened for the report.
    void printPanelOpened(QObject *job);

private:
    void loadSettings();
    void storeSettings();
    void rebuildReport();
    // Makes the rows a slice at a time, the main thread free in between, and hands the layout to the
    // worker once every document has its row; a newer layout's generation stops it.
    void makeRows(int generation, const std::shared_ptr<ZRReportRows> &rows);
    void renderFinished(int generation, std::shared_ptr<QPPrintDocument> document);
    // The library closed before the rows were made: the layout never ends, and the write asked for has
    // nothing left to write, so it ends unwritten.
    void layoutStopped();
    // Runs the action once the layout is done, at once if it is, never if it stopped.
    void whenRendered(std::function<void()> action);
    // False while another write is asked for or running; else the buttons go off until endWrite().
    bool beginWrite();
    void endWrite();
    void writeReport(const QString &path, bool print);
    // The write's end on the main thread: the failure shown, else the sheet closed or the print panel
    // opened; attachments that could not be read are named in an alert.
    void writeFinished(const QString &target,
                       const std::shared_ptr<ZRPrintTempFolder> &folder,
                       const QString &failure,
                       qsizetype missing,
                       bool print,
                       bool fitToPaper);

    std::unique_ptr<ZRReportDialogPrivate> d;
};
