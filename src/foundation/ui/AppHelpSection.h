// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QUrl>
#include <QWidget>

class AppHelpLabel;
class QVBoxLayout;

// A section of a settings form headed by a link to the online help: the title in semibold, with the
// question mark and the hover light only when the address points at a section of the help page. The
// section's rows go into contentLayout(). Main thread only.
class AppHelpSection : public QWidget
{
    Q_OBJECT

public:
    AppHelpSection(const QString &label, const QUrl &url, bool hasSection, QWidget *parent = nullptr);

    AppHelpLabel *header() const { return m_header; }

    QVBoxLayout *contentLayout() const { return m_content; }

private:
    AppHelpLabel *m_header;
    QVBoxLayout *m_content;
};
