// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/RawDecodingError.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace
{

// Names the decoding errors and prints the payload that two of them carry, which the static makers
// fill in after construction. The names stand in the order of Case; keep both lists in step.
constexpr std::array<const char *, 7> caseNames{
    "noColorSpace",
    "unknownColorSpace",
    "cannotConstructImage",
    "cannotReadSize",
    "cannotReadBitsPerComponent",
    "corruptColorSpace",
    "noLookupTable",
};

} // namespace

// Used directly, this leaves the filters unset and the colour space name empty, whatever the case.
RawDecodingError::RawDecodingError(Case errorCase)
    : UserFacingError(u"rawDecoding", caseNames, errorCase)
    , m_case(errorCase)
{
}

RawDecodingError RawDecodingError::noColorSpace(std::optional<QStringList> filters)
{
    RawDecodingError error(Case::noColorSpace);
    error.m_filters = std::move(filters);
    return error;
}

RawDecodingError RawDecodingError::unknownColorSpace(const QString &name)
{
    RawDecodingError error(Case::unknownColorSpace);
    error.m_colorSpaceName = name;
    return error;
}

QString RawDecodingError::description() const
{
    if (m_case == Case::noColorSpace) {
        // A missing list prints as (nil), a present but empty one as ([]).
        if (!m_filters)
            return caseName() + u"(nil)"_s;
        // Filters A and B give noColorSpace(["A", "B"]).
        QStringList quoted;
        for (const QString &filter : *m_filters)
            quoted.append(u'"' + filter + u'"');
        return caseName() + u"(["_s + quoted.join(u", "_s) + u"])"_s;
    }
    if (m_case == Case::unknownColorSpace)
        return caseName() + u"(\""_s + m_colorSpaceName + u"\")"_s;
    return caseName();
}
