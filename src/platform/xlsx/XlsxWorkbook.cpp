// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/xlsx/XlsxWorkbook.h"

#include "platform/xlsx/XlsxError.h"

#include <QFile>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

// Builds one workbook through libxlsxwriter and turns the library's error codes into exceptions.
// The constructor opens the workbook and makes the shared formats, addSheet picks the sheet that
// the write methods and setColumnWidth act on, and close() produces the file. Cell errors do not
// interrupt the caller: they go through note(), which keeps the first until close() throws it. The
// workbook pointer doubles as the open state, so the destructor discards the file only when
// close() has not taken the pointer away.
class XlsxWorkbookPrivate
{
public:
    QString path;
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *sheet = nullptr;
    lxw_format *header = nullptr;
    lxw_format *number = nullptr;
    lxw_format *sum = nullptr;
    // The first failed write of the current workbook; close() reports it.
    lxw_error firstError = LXW_NO_ERROR;

    lxw_format *format(XlsxWorkbook::Format which) const
    {
        switch (which) {
        case XlsxWorkbook::Format::header:
            return header;
        case XlsxWorkbook::Format::number:
            return number;
        case XlsxWorkbook::Format::sum:
            return sum;
        case XlsxWorkbook::Format::none:
            break;
        }
        // Reached for none: with a null format the library writes the cell unformatted.
        return nullptr;
    }

    void note(lxw_error error)
    {
        if (error != LXW_NO_ERROR && firstError == LXW_NO_ERROR)
            firstError = error;
    }
};

XlsxWorkbook::XlsxWorkbook(const QString &path)
    : d(std::make_unique<XlsxWorkbookPrivate>())
{
    d->path = path;
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    // ZIP64 lets the file grow past the 4 GB limit of the plain ZIP format.
    options.use_zip64 = LXW_TRUE;
    const QByteArray encoded = QFile::encodeName(path);
    d->workbook = workbook_new_opt(encoded.constData(), &options);
    if (!d->workbook)
        throw XlsxError(XlsxError::Case::createFailed, path);
    d->header = workbook_add_format(d->workbook);
    d->number = workbook_add_format(d->workbook);
    d->sum = workbook_add_format(d->workbook);
    if (!d->header || !d->number || !d->sum) {
        // The destructor does not run for a constructor that throws, so the workbook is freed
        // here. workbook_close may also write the file, hence the removal after it.
        workbook_close(d->workbook);
        QFile::remove(path);
        throw XlsxError(XlsxError::Case::createFailed, path);
    }
    format_set_bold(d->header);
    format_set_num_format(d->number, "#,##0.00");
    format_set_num_format(d->sum, "#,##0.00");
    format_set_bold(d->sum);
}

XlsxWorkbook::~XlsxWorkbook()
{
    if (d->workbook) {
        workbook_close(d->workbook);
        QFile::remove(d->path);
    }
}

bool XlsxWorkbook::isValidSheetName(const QString &name) const
{
    return workbook_validate_sheet_name(d->workbook, name.toUtf8().constData()) == LXW_NO_ERROR;
}

bool XlsxWorkbook::addSheet(const QString &name)
{
    // Cleared first, so that a refused name cannot send the following writes into the previous
    // sheet.
    d->sheet = nullptr;
    if (!name.isEmpty() && !isValidSheetName(name))
        return false;
    d->sheet = workbook_add_worksheet(d->workbook, name.isEmpty() ? nullptr : name.toUtf8().constData());
    return d->sheet != nullptr;
}

void XlsxWorkbook::writeString(std::uint32_t row, std::uint16_t column, const QString &text, Format format)
{
    if (d->sheet)
        d->note(worksheet_write_string(d->sheet, row, column, text.toUtf8().constData(), d->format(format)));
}

void XlsxWorkbook::writeNumber(std::uint32_t row, std::uint16_t column, double value, Format format)
{
    if (d->sheet)
        d->note(worksheet_write_number(d->sheet, row, column, value, d->format(format)));
}

void XlsxWorkbook::writeFormula(std::uint32_t row,
                                std::uint16_t column,
                                const QString &formula,
                                Format format)
{
    if (d->sheet)
        d->note(
            worksheet_write_formula(d->sheet, row, column, formula.toUtf8().constData(), d->format(format)));
}

void XlsxWorkbook::setColumnWidth(std::uint16_t column, double width)
{
    if (d->sheet)
        d->note(worksheet_set_column(d->sheet, column, column, width, nullptr));
}

void XlsxWorkbook::close()
{
    // Taken away before anything can throw: workbook_close frees the workbook even when it fails,
    // so the destructor must not close it again.
    lxw_workbook *workbook = std::exchange(d->workbook, nullptr);
    const lxw_error result = workbook_close(workbook);
    // A string cut short or a row out of order is as much a failure as a full disk at the end.
    const lxw_error failure = result != LXW_NO_ERROR ? result : d->firstError;
    if (failure != LXW_NO_ERROR) {
        QFile::remove(d->path);
        throw XlsxError(XlsxError::Case::writeFailed,
                        d->path + u": "_s + QString::fromUtf8(lxw_strerror(failure)));
    }
}

// Works from the last letter to the first. The - 1 is there because A counts as a digit of its own
// in front: 27 gives B, then 27 / 26 - 1 = 0 gives A, then -1 ends the loop with AB. n is signed
// so that it can reach -1.
QString zqColumnLetter(std::uint32_t column)
{
    QString letters;
    std::int64_t n = column;
    while (n >= 0) {
        letters.prepend(QChar(u'A' + int(n % 26)));
        n = n / 26 - 1;
    }
    return letters;
}
