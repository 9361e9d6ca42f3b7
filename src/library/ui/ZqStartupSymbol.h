// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QWidget>

// The large symbol at the top of the password form (a padlock) and of the download view (a cloud with a
// downward arrow), drawn so that it needs no icon theme. Main thread.
class ZqStartupSymbol : public QWidget
{
    Q_OBJECT

public:
    enum class Shape { lock, cloudDownload };

    explicit ZqStartupSymbol(Shape shape, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {64, 56}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shape m_shape;
};
