// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/ZqAssetLoadingState.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// Covers the PDF view while the document's file is still being fetched (a busy indicator) or could not
// be fetched (a notice and a retry button). Main thread.
class ZRAssetLoadingOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit ZRAssetLoadingOverlay(QWidget *parent);

    ZqAssetLoadingState state() const { return m_state; }

    void setState(ZqAssetLoadingState state);

    QPushButton *retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ZqAssetLoadingState m_state = ZqAssetLoadingState::ready;
    QProgressBar *m_busy = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_retry = nullptr;
};
