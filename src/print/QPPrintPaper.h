// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QPageSize>
#include <QSizeF>
#include <QString>

// A paper the layout kit lays pages out on: its identifier, the name users read and its size in points,
// always kept portrait, with the landscape form beside it. A plain value.
class QPPrintPaper
{
public:
    QPPrintPaper() = default;
    // The paper of a page size: its key as name, its localised name, its size in points.
    explicit QPPrintPaper(const QPageSize &pageSize);

    QString name;
    QString displayName;

    QSizeF size() const { return m_size; }

    QSizeF landscapeSize() const { return m_size.transposed(); }

    // Stores the smaller side as the width, whichever way round the size comes.
    void setSize(QSizeF size);

    QString description() const;

    // The paper of the user's locale (Letter where that is the custom, A4 elsewhere), for a machine
    // without printers; the printing layer asks the default printer first.
    static QPPrintPaper defaultPaper();

private:
    QSizeF m_size;
};
