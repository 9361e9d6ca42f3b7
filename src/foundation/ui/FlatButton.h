// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <array>

class QVariantAnimation;

// A push or toggle button drawn from a few coloured parts: a rounded, bordered background, an icon
// tinted with a colour, an optional second icon for the on state, a title and an optional glow. Every
// colour exists for the off and the on state; a change of state animates the colours. The button
// tracks the mouse itself: a press flips the state, leaving the button flips it back and cancels, a
// release sends clicked() once. A disabled button lets clicks through to what lies beneath it.
class FlatButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool momentary READ momentary WRITE setMomentary)
    Q_PROPERTY(bool on READ isOn WRITE updateState)
    Q_PROPERTY(double onAnimationDuration READ onAnimationDuration WRITE setOnAnimationDuration)
    Q_PROPERTY(double offAnimationDuration READ offAnimationDuration WRITE setOffAnimationDuration)
    Q_PROPERTY(double glowRadius READ glowRadius WRITE setGlowRadius)
    Q_PROPERTY(float glowOpacity READ glowOpacity WRITE setGlowOpacity)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(QColor activeBorderColor READ activeBorderColor WRITE setActiveBorderColor)
    Q_PROPERTY(QColor buttonColor READ buttonColor WRITE setButtonColor)
    Q_PROPERTY(QColor activeButtonColor READ activeButtonColor WRITE setActiveButtonColor)
    Q_PROPERTY(QColor iconColor READ iconColor WRITE setIconColor)
    Q_PROPERTY(QColor activeIconColor READ activeIconColor WRITE setActiveIconColor)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor activeTextColor READ activeTextColor WRITE setActiveTextColor)
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    // Where the icon goes relative to the title, with the platform's values.
    enum class ImagePosition {
        noImage = 0,
        imageOnly = 1,
        imageLeft = 2,
        imageRight = 3,
        imageBelow = 4,
        imageAbove = 5,
        imageOverlaps = 6
    };
    // The coloured parts, each showing one colour at a time.
    enum class Part { background, border, title, icon, alternateIcon, glow };

    explicit FlatButton(QWidget *parent = nullptr);
    ~FlatButton() override;

    bool momentary() const { return m_momentary; }

    void setMomentary(bool momentary);

    double onAnimationDuration() const { return m_onAnimationDuration; }

    void setOnAnimationDuration(double seconds) { m_onAnimationDuration = seconds; }

    double offAnimationDuration() const { return m_offAnimationDuration; }

    void setOffAnimationDuration(double seconds) { m_offAnimationDuration = seconds; }

    double glowRadius() const { return m_glowRadius; }

    void setGlowRadius(double radius);

    float glowOpacity() const { return m_glowOpacity; }

    void setGlowOpacity(float opacity);

    double cornerRadius() const { return m_cornerRadius; }

    void setCornerRadius(double radius);

    double borderWidth() const { return m_borderWidth; }

    void setBorderWidth(double width);

    QColor borderColor() const { return m_borderColor; }

    void setBorderColor(const QColor &color);

    QColor activeBorderColor() const { return m_activeBorderColor; }

    void setActiveBorderColor(const QColor &color);

    QColor buttonColor() const { return m_buttonColor; }

    void setButtonColor(const QColor &color);

    QColor activeButtonColor() const { return m_activeButtonColor; }

    void setActiveButtonColor(const QColor &color);

    QColor iconColor() const { return m_iconColor; }

    void setIconColor(const QColor &color);

    QColor activeIconColor() const { return m_activeIconColor; }

    void setActiveIconColor(const QColor &color);

    QColor textColor() const { return m_textColor; }

    void setTextColor(const QColor &color);

    QColor activeTextColor() const { return m_activeTextColor; }

    void setActiveTextColor(const QColor &color);

    QString title() const { return m_title; }

    void setTitle(const QString &title);

    QImage image() const { return m_image; }

    void setImage(const QImage &image);

    QImage alternateImage() const { return m_alternateImage; }

    void setAlternateImage(const QImage &image);

    ImagePosition imagePosition() const { return m_imagePosition; }

    void setImagePosition(ImagePosition position);

    bool isOn() const { return m_on; }

    // Sets the state; a change applies the state's colours.
    void updateState(bool on);

    // The colour a part shows once its animation (if any) has finished, and whether one runs.
    QColor shownColor(Part part) const;
    bool isAnimating(Part part) const;

    QPointF iconOrigin() const { return m_iconOrigin; }

    QPointF titleOrigin() const { return m_titleOrigin; }

    QSizeF titleSize() const { return m_titleSize; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct ShownColor {
        QColor target;
        QColor current;
        QVariantAnimation *animation = nullptr;
    };

    void setStateColor(QColor &member, const QColor &color);
    void applyTitle();
    void arrangeTitleAndIcons();
    void applyImages();
    void cancelLayerAnimations();
    void applyStateColors(bool on);
    void animate(Part part, const QColor &color, double seconds);
    void flip();

    ShownColor &shown(Part part) { return m_shown[size_t(part)]; }

    const ShownColor &shown(Part part) const { return m_shown[size_t(part)]; }

    bool m_mouseDown = false;
    bool m_momentary = true;
    double m_onAnimationDuration = 0;
    double m_offAnimationDuration = 0.1;
    double m_glowRadius = 0;
    float m_glowOpacity = 0;
    double m_cornerRadius = 4;
    double m_borderWidth = 1;
    QColor m_borderColor = Qt::darkGray;
    QColor m_activeBorderColor = Qt::white;
    QColor m_buttonColor = Qt::white;
    QColor m_activeButtonColor = Qt::white;
    QColor m_iconColor = Qt::gray;
    QColor m_activeIconColor = Qt::black;
    QColor m_textColor = Qt::gray;
    QColor m_activeTextColor = Qt::gray;

    QString m_title;
    QImage m_image;
    QImage m_alternateImage;
    ImagePosition m_imagePosition = ImagePosition::imageLeft;
    bool m_on = false;

    std::array<ShownColor, 6> m_shown;
    QSizeF m_iconSize;
    QPointF m_iconOrigin;
    QPointF m_titleOrigin;
    QSizeF m_titleSize;
};
