// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QUrl>

class DocumentSchema;
class ZqDocumentLibrary;

// The PDF files of documents handed to other applications: each document's PDF under its file name in its
// asset's temporary folder. A file already there is used as it is, so sharing twice writes once. Documents
// without an asset, folder or file are left out. Main thread, where the documents live.
QList<QUrl> zrShareFiles(const QList<DocumentSchema> &documents, ZqDocumentLibrary &library);
