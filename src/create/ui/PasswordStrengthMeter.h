// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QVariantAnimation;

// A bar filled to the strength in the colour of its level over a gray track, and below it the level's
// one-word rating, or the error text in red instead when there is one. Before anything is typed it shows
// the empty track and no rating. Main thread only.
class PasswordStrengthMeter : public QWidget
{
    Q_OBJECT

public:
    explicit PasswordStrengthMeter(QWidget *parent = nullptr);

    // No strength while there is no password to rate.
    void setStrength(std::optional<double> strength, const std::optional<QString> &errorText);

    double strength() const { return m_strength; }

    QString caption() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_strength = 0;
    double m_shown = 0;
    QLabel *m_caption;
    QVariantAnimation *m_animation;
};
