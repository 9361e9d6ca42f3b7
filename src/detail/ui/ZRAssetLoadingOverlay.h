// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/ZqAssetLoadingState.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// Covers the PDF view while the document's file is still being fetched (a busy indicator), could not
// be fetched (a notice and a retry button), or is missing or damaged in the library folder (a notice of
// how to get it back and a button that reads it again). Main thread.
class ZRAssetLoadingOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit ZRAssetLoadingOverlay(QWidget *parent);

    ZqAssetLoadingState state() const { return m_state; }

    void setState(ZqAssetLoadingState state);

    // The document names a file that is not there or does not open (shown while the state is ready).
    void setUnavailable(bool unavailable);

    bool isUnavailable() const { return m_unavailable; }

    // The notice's texts as shown.
    QString text() const;
    QString hint() const;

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
    QLabel *m_hint = nullptr;
    QPushButton *m_retry = nullptr;
    bool m_unavailable = false;

    void refresh();
};
