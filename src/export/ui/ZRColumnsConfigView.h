// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QListWidget>

class ColumnsConfigViewModel;

// The column editor: one row per column of the model, in its order. The check box shows and hides the
// column, the title is edited in place (double click, F2 or typing), and rows are moved by dragging. Every
// change goes to the model, which hands the whole list to its host. The model must outlive the view.
// Main thread.
class ZRColumnsConfigView : public QListWidget
{
    Q_OBJECT

public:
    explicit ZRColumnsConfigView(ColumnsConfigViewModel *model, QWidget *parent = nullptr);
    ~ZRColumnsConfigView() override;

private:
    void rebuildRows();
    void itemEdited(QListWidgetItem *item);
    void titleCommitted(QWidget *editor);
    void rowMoved(int from, int to);

    ColumnsConfigViewModel *m_model;
    bool m_rebuilding = false;
};
