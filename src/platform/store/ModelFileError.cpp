// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ModelFileError.h"

#include "foundation/ZqLocalizedString.h"

#include <utility>

using namespace Qt::StringLiterals;

// Fixes the error's texts at construction. The base class is initialised first, so its
// "model.json: no entities" style of text is joined before path and detail are moved into the
// members.
ModelFileError::ModelFileError(Case errorCase, QString path, QString detail)
    : UserFacingError(errorCase == Case::missing ? u"missing"_s : u"unreadable"_s,
                      zqLocalized(errorCase == Case::missing ? u"error.modelFile.title.missing"_s
                                                             : u"error.modelFile.title.unreadable"_s),
                      path + u": "_s + detail)
    , m_case(errorCase)
    , m_path(std::move(path))
    , m_detail(std::move(detail))
{
}
