// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ZRToken.h"

class DocumentSchema;

// Installs what the layers below use of templates: the value transformers "ZqTemplateTokenTransformer",
// "ZRTokenTransformer" and "ZRTokenFilePathTransformer" by name, the library values tokens read, and the
// evaluation of the open library's export template that names documents leaving the library. Called
// once at start-up, on the main thread, before a library opens.
void zqInstallTemplateServices(ZRTokenLibraryValues libraryValues);

// The file path the stored export template gives for the document (the default export template's when
// the stored one is refused); nothing when it gives nothing. The evaluation the document names are made
// with.
std::optional<QString> zqExportFilePath(const DocumentSchema &document, const QString &storedTemplate);
