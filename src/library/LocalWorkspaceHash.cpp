// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/LocalWorkspaceHash.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqThrowException.h"
#include "foundation/ZqUid.h"
#include "library/ZqStorage.h"
#include "platform/crypto/ZqSha256.h"

namespace
{

[[noreturn]] void refuse()
{
    zqLogError(QStringLiteral("Could not create location hash"));
    throw ZqThrowException(QStringLiteral("Could not create location hash"));
}

} // namespace

QString localWorkspaceHash(const QString &workspaceId, const QUrl &libraryUrl)
{
    const QByteArray urlText = libraryUrl.toEncoded();
    if (urlText.isEmpty())
        refuse();
    // The workspace id comes from the library's info file, which another machine may have written; the
    // name must stay one folder below the per-machine folders.
    const QString name = workspaceId + u'.' + zqBase32Encode(ZqSha256::hash(urlText));
    if (!ZqStorage::isSafePathComponent(name))
        refuse();
    return name;
}
