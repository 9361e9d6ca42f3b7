#include "platform/store/ModelFileError.h"

#include <utility>

using namespace Qt::StringLiterals;

ModelFileError::ModelFileError(Case errorCase, QString path, QString detail)
    : UserFacingError(errorCase == Case::missing ? u"Model missing"_s : u"Model unreadable"_s,
                      path + u": "_s + detail)
    , m_case(errorCase)
    , m_path(std::move(path))
    , m_detail(std::move(detail))
{
}
