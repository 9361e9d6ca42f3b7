// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>

#include <optional>

// The three kinds of a document, as the document-type control offers them.
class DoctypeSegment
{
public:
    enum Case { debit = 0, credit = 1, document = 2 };

    constexpr DoctypeSegment(Case value = debit)
        : m_case(value)
    {
    }

    static std::optional<DoctypeSegment> fromRawValue(int raw);

    static QList<DoctypeSegment> allCases() { return {debit, credit, document}; }

    Case value() const { return m_case; }

    int rawValue() const { return int(m_case); }

    // Looked up each time it is read.
    QString title() const;
    QIcon image() const;
    QColor color() const;

    bool operator==(const DoctypeSegment &other) const = default;

private:
    Case m_case;
};
