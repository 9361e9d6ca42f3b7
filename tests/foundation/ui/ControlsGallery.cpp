// SPDX-License-Identifier: AGPL-3.0-or-later
// A window with the foundation's controls, for judging their look: run under a display (or Xvfb) with
// an output path, and it saves a screenshot of itself there. Not part of the application.
#include "foundation/ui/AppDocTypeSegmentedControl.h"
#include "foundation/ui/DoctypeSegment.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "foundation/ui/ZRBasicControls.h"
#include "foundation/ui/ZRLocalize.h"
#include "foundation/ui/ZRSplitViewCollapsable.h"
#include "foundation/ui/ZRTableView.h"
#include "foundation/ui/ZqLazyTextField.h"
#include "foundation/ui/ZqView.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

// Builds one window with a form, a collapsible split view holding a table and a side pane, and a
// toggle button, then shows it. Without an argument it runs until the window is closed. With a
// path, a timer started before the event loop saves a screenshot there and ends the process with 0
// on success or 1 on failure. The widgets are parented to the window or to something inside it, so
// the window on the stack frees them.
int main(int argc, char *argv[])
{
    // The application object must exist before the first widget is created. Being declared first,
    // it is also destroyed after the window.
    QApplication application(argc, argv);
    // The argument arrives in the system's local encoding. An empty string selects the interactive
    // run further down.
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Dorvane Kestrum controls"));
    auto *layout = new QVBoxLayout(&window);

    auto *formBox = new QGroupBox(QStringLiteral("Document type and fields"), &window);
    auto *form = new QFormLayout(formBox);
    // The third argument, the selection callback, is empty: clicks on the bar are reported to
    // nobody here.
    auto *segments = new AppDocTypeSegmentedControl<DoctypeSegment>(DoctypeSegment::allCases(),
                                                                    DoctypeSegment::debit,
                                                                    {},
                                                                    formBox);
    segments->setFixedWidth(180);
    form->addRow(QStringLiteral("Type"), segments);
    auto *notes = new ZqLazyTextField(QStringLiteral("Notes"), {}, formBox);
    notes->setText(QStringLiteral("Taxi to the airport\nreceipt in the bag"));
    form->addRow(QStringLiteral("Notes"), notes);
    layout->addWidget(formBox);

    auto *split = new ZRSplitViewCollapsable(&window);
    // A Qt view does not take ownership of its model, so the split view is made its parent. It
    // starts with no rows and three columns, matching the three header labels and the three texts
    // per row.
    auto *tableModel = new QStandardItemModel(0, 3, split);
    tableModel->setHorizontalHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Contact"), QStringLiteral("Amount")});
    const char *rows[][3] = {{"2026-05-12", "Rail company", "84.20"},
                             {"2026-05-14", "Stationer", "12.95"},
                             {"2026-05-15", "Hotel Lindenhof", "312.00"}};
    for (const auto &row : rows) {
        QList<QStandardItem *> items;
        for (const char *cell : row)
            items << new QStandardItem(QString::fromUtf8(cell));
        // The last item of a row is the amount, which is set flush right. This comes before
        // appendRow(), which hands the items to the model.
        items.last()->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tableModel->appendRow(items);
    }
    auto *table = new ZRTableView(split);
    table->setModel(tableModel);
    table->setColumn(2, {QStringLiteral("Gross amount"), std::nullopt});
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    // Selects the second row, the one of the stationer, so that the picture shows how a selection
    // looks. The model must be set and filled by then.
    table->selectRow(1);
    split->addWidget(table);
    auto *side = new ZqView(split);
    // These settings go by string key, so the compiler does not notice a misspelt one.
    side->setValueForUndefinedKey(QStringLiteral("bgcolor"), QStringLiteral("#eef2f7"));
    side->setValueForUndefinedKey(QStringLiteral("corner"), 6);
    auto *sideLabel = new QLabel(side);
    sideLabel->setText(QStringLiteral("Info sidebar\n(collapsible pane)"));
    sideLabel->setAlignment(Qt::AlignCenter);
    // Relies on the view having a layout already: layout() returns null for a widget without one.
    side->layout()->addWidget(sideLabel);
    split->addWidget(side);
    split->setMinimumHeight(150);
    layout->addWidget(split);
    auto *toggle = new QPushButton(QStringLiteral("Collapse sidebar"), &window);
    // The split view is told about the button, but the click still has to be connected to the
    // collapse action separately below.
    split->setToggleButton(toggle);
    QObject::connect(toggle, &QPushButton::clicked, split, &ZRSplitViewCollapsable::doToggleCollapse);
    layout->addWidget(toggle);

    zqLocalize(&window);
    window.resize(620, 400);
    window.show();
    // Placed after the window has been sized and shown, so that the split view has its laid-out
    // size before the divider is moved.
    split->setDividerPosition(400);

    if (output.isEmpty())
        return application.exec();
    // The 300 ms give the event loop time to lay out and paint the window first. The exit call has
    // to come from inside the loop too, since exit() has no effect before exec() runs. The
    // captured locals stay valid because main() does not return until then.
    QTimer::singleShot(300, &window, [&] { application.exit(zqSaveScreenshot(window, output) ? 0 : 1); });
    return application.exec();
}
