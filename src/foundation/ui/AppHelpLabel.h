// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;

// The label of one setting as a link to its place in the help: the text followed by a question mark that
// lights up (and the text with it) while the pointer is over it; a click opens the help page at the
// anchor in the web browser, and the tooltip says what that section explains. Without a help page (no
// address set, no help installed) it is plain text. Shared by the creation form and the settings panes.
// Main thread only.
class AppHelpLabel : public QWidget
{
    Q_OBJECT

public:
    // The label is already localised; the address is the help page's with the anchor as fragment.
    AppHelpLabel(const QString &label, const QString &anchor, QWidget *parent = nullptr);
    // A link to any help address; without a section (an anchor) it shows no icon and never lights up.
    AppHelpLabel(const QString &label, const QUrl &url, bool hasSection, QWidget *parent = nullptr);

    QUrl url() const { return m_url; }

    // False when there is no help page to open: no icon, no light, clicks do nothing.
    bool hasLink() const;

    bool isHovering() const { return m_hovering; }

    bool hasSection() const { return m_hasSection; }

    // The colour the text is drawn in now: the accent colour while lit, the primary one otherwise.
    QColor textColor() const;

    QString text() const;

    // The address of the help page's section (zqHelpLink()).
    static QUrl helpUrl(const QString &anchor);
    // What the help page's section explains, in words: the tooltip of a label made from the anchor.
    static QString explanation(const QString &anchor);

Q_SIGNALS:
    // Emitted before the browser is asked to open the address.
    void linkActivated(const QUrl &url);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateLook();

    QUrl m_url;
    bool m_hasSection = true;
    bool m_hovering = false;
    QLabel *m_text;
    QLabel *m_icon;
};
