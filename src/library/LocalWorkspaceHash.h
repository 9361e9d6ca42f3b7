// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

// The name of a library's per-machine folders (its sync status and database, its temporary asset
// copies): the workspace id, ".", and the base-32 SHA-256 of the library URL's encoded text, so that two
// libraries, and one library at two places, never share a folder. Throws ZqThrowException("Could not create
// location hash") for an empty URL. Stateless; any thread.
QString localWorkspaceHash(const QString &workspaceId, const QUrl &libraryUrl);
