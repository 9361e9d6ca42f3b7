// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/QPPrintPaper.h"

#include "export/ZRPdfExport.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Describes a paper by key, localised name and size in points. Sizes pass through setSize, which
// keeps the portrait form that landscapeSize relies on.
QPPrintPaper::QPPrintPaper(const QPageSize &pageSize)
    : name(pageSize.key())
    , displayName(pageSize.name())
{
    setSize(pageSize.size(QPageSize::Point));
}

void QPPrintPaper::setSize(QSizeF size)
{
    // A size of 842 x 595 is stored as 595 x 842.
    m_size = QSizeF(std::min(size.width(), size.height()), std::max(size.width(), size.height()));
}

QString QPPrintPaper::description() const
{
    return u"QPPrintPaper %1 (%2) %3 x %4"_s.arg(name, displayName).arg(m_size.width()).arg(m_size.height());
}

QPPrintPaper QPPrintPaper::defaultPaper()
{
    return QPPrintPaper(QPageSize(ZRPdfExport::localePageSize(), QPageSize::Point));
}
