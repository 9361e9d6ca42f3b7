// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewController.h"

#include <QLabel>
#include <QPointer>
#include <QUrl>

#include <functional>

// What the destination area of a library window shows when there is nothing to list: a title line, a
// line under it and a link to the help page on importing. The destination view manager keeps one per
// window and embeds it again and again. The same view with other texts stands in for a destination
// that is not available yet. Main thread only.
class ZRPlaceholderViewController : public ZqViewController
{
    Q_OBJECT
public:
    explicit ZRPlaceholderViewController(QObject *parent = nullptr);

    static QString nibName() { return QStringLiteral("placeholder"); }

    QLabel *textField() const { return m_textField; }

    QLabel *sublineTextField() const { return m_sublineTextField; }

    // Replaces the two lines (the empty-library texts by default) and whether the help link shows.
    void setTexts(const QString &title, const QString &subline, bool showsHelpLink);

    // Opens the help page on importing in the default browser.
    void doOpenHelpPage();

    // Where the help page goes; the desktop's browser unless a test replaces it.
    void setUrlOpener(std::function<void(const QUrl &)> opener) { m_openUrl = std::move(opener); }

protected:
    QWidget *loadView() override;

private:
    void applyTexts();

    QPointer<QLabel> m_textField;
    QPointer<QLabel> m_sublineTextField;
    QPointer<QWidget> m_helpLink;
    QString m_title;
    QString m_subline;
    bool m_showsHelpLink = true;
    std::function<void(const QUrl &)> m_openUrl;
};
