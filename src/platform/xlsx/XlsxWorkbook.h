// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class XlsxWorkbookPrivate;

// One XLSX workbook being written by libxlsxwriter in its constant-memory mode: each row goes to a
// temporary file as soon as the next row begins, so memory stays flat however many rows there are; rows
// must therefore be written in order. The file is written by close(). One thread at a time; throws
// XlsxError.
class XlsxWorkbook
{
public:
    // The cell formats of a sheet: bold titles, amounts with two digits, bold sums with two digits.
    enum class Format { none, header, number, sum };

    // Creates the workbook that close() writes to the path (replacing a file there).
    explicit XlsxWorkbook(const QString &path);
    // Frees the library's workbook; one never closed is written and then removed.
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // Whether the library would accept the name for a new sheet (length, characters, not yet used).
    bool isValidSheetName(const QString &name) const;
    // Adds a sheet, which takes the following writes; an empty name lets the library name it. False when
    // the name is refused: writes then go nowhere until the next sheet.
    bool addSheet(const QString &name);

    void writeString(std::uint32_t row,
                     std::uint16_t column,
                     const QString &text,
                     Format format = Format::none);
    void writeNumber(std::uint32_t row, std::uint16_t column, double value, Format format);
    // formula: "=SUM(A2:A4)".
    void writeFormula(std::uint32_t row, std::uint16_t column, const QString &formula, Format format);
    void setColumnWidth(std::uint16_t column, double width);

    // Writes the file and frees the workbook; throws XlsxError(writeFailed) with the library's reason.
    void close();

private:
    std::unique_ptr<XlsxWorkbookPrivate> d;
};

// The spreadsheet letters of a 0-based column: 0 A, 25 Z, 26 AA, 701 ZZ, 702 AAA.
QString zqColumnLetter(std::uint32_t column);
