// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/script/JavascriptError.h"

using namespace Qt::StringLiterals;

// Keeps a case with its text and renders the pair for log lines.
JavascriptError::JavascriptError(Case errorCase, QString message)
    : m_case(errorCase)
    , m_message(std::move(message))
{
}

QString JavascriptError::description() const
{
    // Both arguments are inserted in one pass, so a %1 inside the message stays as written.
    return u"%1(\"%2\")"_s.arg(m_case == Case::reject ? u"reject"_s : u"error"_s, m_message);
}
