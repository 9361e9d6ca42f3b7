// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRPrintTempFolder.h"

#include "foundation/ZqAppFolders.h"
#include "foundation/ZqLogger.h"
#include "print/ZRPrintError.h"

#include <QDir>
#include <QUuid>

using namespace Qt::StringLiterals;

// Ties a temporary folder to this object's life: the constructor gets it or throws, and the
// destructor deletes it with its contents.
ZRPrintTempFolder::ZRPrintTempFolder()
{
    const std::optional<QUrl> folder = zqNewEmptyTempFolder();
    // A throw here keeps the destructor from running, which would otherwise hand QDir an empty
    // path, meaning the current directory.
    if (!folder)
        throw ZRPrintError(ZRPrintError::Case::noTempFolder);
    m_path = folder->toLocalFile();
}

ZRPrintTempFolder::~ZRPrintTempFolder()
{
    if (!QDir(m_path).removeRecursively())
        zqLogWarning(u"#print the temporary print folder could not be removed"_s);
}

QString ZRPrintTempFolder::newPdfPath() const
{
    return QDir(m_path).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + u".pdf"_s);
}
