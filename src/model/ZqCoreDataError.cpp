#include "model/ZqCoreDataError.h"

using namespace Qt::StringLiterals;

ZqCoreDataError::ZqCoreDataError(Case errorCase)
    : UserFacingError(u"Library closed"_s, u"The library is closing; the change was not made."_s)
    , m_case(errorCase)
{
}
