#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;

// The label of one setting as a link to its place in the online help: the text followed by a question
// mark that lights up (and the text with it) while the pointer is over it; a click opens the help page at
// the anchor in the web browser. Shared by the creation form and the settings panes. Main thread only.
class AppHelpLabel : public QWidget
{
    Q_OBJECT

public:
    // The label is already localised; the address is the help page's with the anchor as fragment.
    AppHelpLabel(const QString &label, const QString &anchor, QWidget *parent = nullptr);

    QUrl url() const { return m_url; }

    bool isHovering() const { return m_hovering; }

    QString text() const;

    // The address of the help page's section (zqHelpLink()).
    static QUrl helpUrl(const QString &anchor);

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
    bool m_hovering = false;
    QLabel *m_text;
    QLabel *m_icon;
};
