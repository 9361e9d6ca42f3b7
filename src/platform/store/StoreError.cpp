#include "platform/store/StoreError.h"

using namespace Qt::StringLiterals;

namespace
{

QString titleOf(StoreError::Case errorCase)
{
    switch (errorCase) {
    case StoreError::Case::unknownEntity:
        return u"Unknown entity"_s;
    case StoreError::Case::unknownKey:
        return u"Unknown key"_s;
    case StoreError::Case::badValue:
        return u"Invalid value"_s;
    case StoreError::Case::badPredicate:
        return u"Invalid predicate"_s;
    case StoreError::Case::computedKeyInSql:
        return u"Key not stored in the database"_s;
    case StoreError::Case::storeClosed:
        return u"Store closed"_s;
    case StoreError::Case::databaseFailure:
        return u"Database error"_s;
    }
    return u"Store error"_s;
}

} // namespace

StoreError::StoreError(Case errorCase, const QString &detail)
    : UserFacingError(titleOf(errorCase), detail)
    , m_case(errorCase)
    , m_detail(detail)
{
}
