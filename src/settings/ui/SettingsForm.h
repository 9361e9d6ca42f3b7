// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

class AppHelpSection;
class QFormLayout;
class QLabel;
class QWidget;

// The pieces the settings panes are built from, so that every pane lines its labels up the same way.
// Keys are localisation keys. Main thread only.

// A section headed by its title as a link to the help page: to the anchor's section when hasSection is
// true, to the page itself (no question mark) otherwise.
AppHelpSection *zqSettingsSection(const QString &titleKey,
                                  const QString &anchor,
                                  bool hasSection,
                                  QWidget *parent);

// The form of label and control rows inside the section; labels right-aligned on the controls' first line.
QFormLayout *zqSettingsForm(AppHelpSection *section);

// A row whose label is the help label of the title, linking to the anchor.
void zqAddSettingsRow(QFormLayout *form, const QString &titleKey, const QString &anchor, QWidget *control);

// Gives the labels of every settings form inside the pane the width of the widest, so that the sections
// of one pane line their controls up. Call it once the pane's rows exist.
void zqAlignSettingsLabels(QWidget *pane);

// An explanatory note: the small system font in the secondary text colour, wrapped.
QLabel *zqSettingsNote(const QString &text, QWidget *parent);
