#include "platform/store/CoreDataError.h"

#include <utility>

using namespace Qt::StringLiterals;

CoreDataError::CoreDataError(Case errorCase, QString detail)
    : UserFacingError(u"Problems with store"_s, u"The library's database could not be opened."_s)
    , m_case(errorCase)
    , m_detail(std::move(detail))
{
}
