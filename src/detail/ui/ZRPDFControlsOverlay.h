// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QToolButton;
class ZRPDFControlsState;

// The floating control bar over the bottom of the PDF view: zoom out, actual size, zoom in, fit, the four
// display modes and, for a document that may be changed, the page menu. It follows its state, fades in
// and out over a quarter second, and takes clicks only while shown. Main thread.
class ZRPDFControlsOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int bottomDistance = 24;

    ZRPDFControlsOverlay(ZRPDFControlsState *state, QWidget *parent);

    // The button of a tool tip key ("pdfcontrols.zoomIn"), for tests and screenshots.
    QToolButton *button(const QString &toolTipKey) const;
    // Opacity now, 0 ... 1.
    double opacity() const;
    bool isPageMenuShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void reposition();
    void fadeTo(bool visible);

    QPointer<ZRPDFControlsState> m_state;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    QList<QToolButton *> m_modeButtons;
    QToolButton *m_fitButton = nullptr;
    QToolButton *m_pageMenuButton = nullptr;
    QWidget *m_pageMenuDivider = nullptr;
};
