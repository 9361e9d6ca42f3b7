// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QTextEdit>

// A text view with a writable tag (so that focus can be given back to it by tag), in which Tab and
// Shift+Tab move between fields instead of inserting tabs. Its text starts 2 pixels lower than usual.
class ZRTextView : public QTextEdit
{
    Q_OBJECT
    Q_PROPERTY(qint64 tag READ tag WRITE setTag)
public:
    explicit ZRTextView(QWidget *parent = nullptr);

    qint64 tag() const { return m_tag; }

    void setTag(qint64 tag) { m_tag = tag; }

private:
    qint64 m_tag = 0;
};
