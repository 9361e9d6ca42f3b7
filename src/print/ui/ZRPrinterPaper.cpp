// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/ZRPrinterPaper.h"

#include <QPrinterInfo>

// Uses the default printer's page size; an invalid size falls back just as a missing printer does.
QPPrintPaper zrPrinterDefaultPaper()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    const QPageSize size = printer.isNull() ? QPageSize() : printer.defaultPageSize();
    return size.isValid() ? QPPrintPaper(size) : QPPrintPaper::defaultPaper();
}
