// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

class DocumentSchema;

// The extension of a copy of the document's original file handed to other programs: the original's for
// document and image types, "bin" for anything else, so that no copy is ever taken for a program or a
// launcher by the desktop. Any thread.
QString zqAssetOriginalCopyExtension(const DocumentSchema &document);

// The same rule for any extension (without the dot, any case): lower-cased when it names a document or
// image type, else "bin".
QString zqAllowedCopyExtension(const QString &extension);
