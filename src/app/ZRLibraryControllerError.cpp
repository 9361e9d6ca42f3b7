#include "app/ZRLibraryControllerError.h"

#include "foundation/ZqLocalizedString.h"

using namespace Qt::StringLiterals;

namespace
{

QString messageFor(ZRLibraryControllerError::Case errorCase)
{
    switch (errorCase) {
    case ZRLibraryControllerError::Case::untitledDocument:
        return zqLocalized(u"app.error.untitledDocument"_s);
    case ZRLibraryControllerError::Case::cancelled:
        return zqLocalized(u"app.error.openCancelled"_s);
    case ZRLibraryControllerError::Case::unavailable:
        return zqLocalized(u"app.error.libraryUnavailable"_s);
    }
    return {};
}

} // namespace

ZRLibraryControllerError::ZRLibraryControllerError(Case errorCase)
    : UserFacingError(zqLocalized(u"app.error.title"_s), messageFor(errorCase))
    , m_case(errorCase)
{
}

const char *ZRLibraryControllerError::caseName() const
{
    switch (m_case) {
    case Case::untitledDocument:
        return "untitledDocument";
    case Case::cancelled:
        return "cancelled";
    case Case::unavailable:
        return "unavailable";
    }
    return "unknown";
}
