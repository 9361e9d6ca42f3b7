// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/ZRPrinterPaper.h"

#include <QPrinterInfo>

QPPrintPaper zrPrinterDefaultPaper()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    const QPageSize size = printer.isNull() ? QPageSize() : printer.defaultPageSize();
    return size.isValid() ? QPPrintPaper(size) : QPPrintPaper::defaultPaper();
}

std::optional<QMap<QString, QPPrintPaper>> zrPaperSizesAndNamesForPrinter(const QString &printerName)
{
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo &printer : printers) {
        if (printer.printerName().compare(printerName, Qt::CaseInsensitive) != 0)
            continue;
        QMap<QString, QPPrintPaper> papers;
        for (const QPageSize &size : printer.supportedPageSizes())
            papers.insert(size.key(), QPPrintPaper(size));
        return papers;
    }
    return std::nullopt;
}
