// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <QStringList>

#include <optional>

// Why one image of a page could not be decoded.
class RawDecodingError : public UserFacingError
{
public:
    enum class Case {
        noColorSpace,      // carries the stream's filter names, when it names any
        unknownColorSpace, // carries the colour space's family name
        cannotConstructImage,
        cannotReadSize,
        cannotReadBitsPerComponent,
        corruptColorSpace,
        noLookupTable,
    };

    explicit RawDecodingError(Case errorCase);

    static RawDecodingError noColorSpace(std::optional<QStringList> filters);
    static RawDecodingError unknownColorSpace(const QString &name);

    Case errorCase() const { return m_case; }

    const std::optional<QStringList> &filters() const { return m_filters; }

    const QString &colorSpaceName() const { return m_colorSpaceName; }

    // The case name with its payload, e.g. noColorSpace(["FlateDecode"]) or unknownColorSpace("Pattern").
    QString description() const override;

private:
    Case m_case;
    std::optional<QStringList> m_filters;
    QString m_colorSpaceName;
};
