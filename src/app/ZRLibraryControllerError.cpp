// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRLibraryControllerError.h"

#include "foundation/ZqLocalizedString.h"

using namespace Qt::StringLiterals;

namespace
{

// Supplies the texts that the constructor hands to the UserFacingError base: a fixed case name,
// one title shared by both cases, and a message that names the folder only for notALibrary.
QString messageFor(ZRLibraryControllerError::Case errorCase, const QString &folder)
{
    switch (errorCase) {
    case ZRLibraryControllerError::Case::cancelled:
        return zqLocalized(u"app.error.openCancelled"_s);
    case ZRLibraryControllerError::Case::notALibrary:
        return zqLocalizedFormat(u"app.error.notALibrary"_s, {folder});
    }
    // Reached only by a value outside the enum: the message is then empty, while caseNameFor
    // answers unknown.
    return {};
}

QString caseNameFor(ZRLibraryControllerError::Case errorCase)
{
    switch (errorCase) {
    case ZRLibraryControllerError::Case::cancelled:
        return u"cancelled"_s;
    case ZRLibraryControllerError::Case::notALibrary:
        return u"notALibrary"_s;
    }
    return u"unknown"_s;
}

} // namespace

ZRLibraryControllerError::ZRLibraryControllerError(Case errorCase, const QString &folder)
    : UserFacingError(caseNameFor(errorCase),
                      zqLocalized(u"app.error.title"_s),
                      messageFor(errorCase, folder))
    , m_case(errorCase)
{
}
