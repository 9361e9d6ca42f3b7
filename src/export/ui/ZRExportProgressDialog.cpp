// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ui/ZRExportProgressDialog.h"

#include "export/ZRExportReport.h"
#include "export/ZqShowInFileManager.h"
#include "foundation/ZqLocalizedString.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// Shows an export run in one window with two states, working and summary. While the run works,
// setProgress() moves the bar, and reject() asks for a stop through cancelRequested but leaves the
// dialog open. showReport() or showFailure() then swaps the bar and Cancel for the result and a
// Close button. The summary flag marks that switch: from then on progress is ignored and reject()
// really closes.
class ZRExportProgressDialogPrivate
{
public:
    QLabel *title = nullptr;
    QLabel *detail = nullptr;
    QProgressBar *bar = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *reveal = nullptr;
    QPushButton *close = nullptr;
    QStringList written;
    bool summary = false;
    bool cancelling = false;
};

ZRExportProgressDialog::ZRExportProgressDialog(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<ZRExportProgressDialogPrivate>())
{
    setObjectName(u"exportProgress"_s);
    setWindowTitle(zqLocalized(u"export.dialog.title"_s));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    d->title = new QLabel(zqLocalize(u"export.progress.title"_s), this);
    d->title->setObjectName(u"exportProgressTitle"_s);
    QFont font = d->title->font();
    font.setBold(true);
    d->title->setFont(font);
    layout->addWidget(d->title);
    d->bar = new QProgressBar(this);
    // An empty range makes the bar a busy indicator until the first setProgress() brings a total.
    d->bar->setRange(0, 0);
    d->bar->setTextVisible(true);
    layout->addWidget(d->bar);
    d->detail = new QLabel(this);
    d->detail->setObjectName(u"exportProgressDetail"_s);
    d->detail->setWordWrap(true);
    d->detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(d->detail);
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    d->reveal = new QPushButton(zqLocalized(u"export.summary.reveal"_s), this);
    d->reveal->setObjectName(u"showInFileManager"_s);
    d->reveal->setAutoDefault(false);
    d->reveal->hide();
    buttons->addWidget(d->reveal);
    d->close = new QPushButton(zqLocalized(u"export.summary.close"_s), this);
    d->close->setObjectName(u"closeSummary"_s);
    d->close->hide();
    buttons->addWidget(d->close);
    d->cancel = new QPushButton(zqLocalized(u"Cancel"_s), this);
    d->cancel->setObjectName(u"cancelRun"_s);
    buttons->addWidget(d->cancel);
    layout->addLayout(buttons);

    // Bound to this class's own reject(), so that the button and Escape take the same path.
    connect(d->cancel, &QPushButton::clicked, this, &ZRExportProgressDialog::reject);
    connect(d->close, &QPushButton::clicked, this, &QDialog::accept);
    connect(d->reveal, &QPushButton::clicked, this, [this] {
        if (!d->written.isEmpty())
            zqShowInFileManager(itemsToReveal());
    });
}

ZRExportProgressDialog::~ZRExportProgressDialog() = default;

void ZRExportProgressDialog::setProgress(qint64 done, qint64 total)
{
    if (d->summary)
        return;
    // The bar counts in steps of the whole run, which may exceed what an int holds only in theory.
    d->bar->setRange(0, int(std::min<qint64>(total, INT_MAX)));
    d->bar->setValue(int(std::min<qint64>(done, INT_MAX)));
    d->bar->setFormat(zqLocalizedFormat(u"export.progress.count"_s, {done, total}));
}

// Fills the title and the lines from the report, then switches the dialog to its summary state. A
// cancelled run is titled as cancelled even if it also had failures; those still appear in the
// lines through the report's summary.
void ZRExportProgressDialog::showReport(const ZRExportReport &report)
{
    d->written = report.writtenItems;
    QString title;
    if (report.cancelled)
        title = zqLocalized(u"export.summary.cancelled"_s);
    else if (!report.failures.isEmpty())
        title = zqLocalized(u"export.summary.failed"_s);
    else
        title = zqLocalized(u"export.summary.done"_s);
    QStringList lines;
    // One written item is shown by its file name, several by their count, and none adds no line.
    if (report.writtenItems.size() == 1)
        lines.append(zqLocalizedFormat(u"export.summary.writtenOne"_s,
                                       {QFileInfo(report.writtenItems.constFirst()).fileName()}));
    else if (!report.writtenItems.isEmpty())
        lines.append(zqLocalizedFormat(u"export.summary.written"_s, {qint64(report.writtenItems.size())}));
    lines.append(report.notices());
    if (!report.failures.isEmpty())
        lines.append(report.summary());
    d->title->setText(title);
    d->detail->setText(lines.join(u"\n"_s));
    d->bar->hide();
    d->cancel->hide();
    d->reveal->setVisible(!d->written.isEmpty());
    d->close->show();
    d->close->setDefault(true);
    // Cancel may have held the focus and is hidden now, so the focus moves to Close.
    d->close->setFocus();
    d->summary = true;
    // The summary's lines may need more height than the progress did: grow so that none is cut off.
    if (QLayout *lines = layout(); lines && lines->hasHeightForWidth())
        resize(width(), std::max(height(), lines->totalHeightForWidth(width())));
}

// Uses an empty report to get the summary's layout with no written items, so the file manager
// button stays hidden. The title and message are set after showReport() because that call writes
// both labels itself.
void ZRExportProgressDialog::showFailure(const QString &message)
{
    ZRExportReport report;
    showReport(report);
    d->title->setText(zqLocalized(u"export.summary.failed"_s));
    d->detail->setText(message);
}

bool ZRExportProgressDialog::isShowingSummary() const
{
    return d->summary;
}

QStringList ZRExportProgressDialog::itemsToReveal() const
{
    return zqItemsToReveal(d->written);
}

// Closes the dialog only in the summary state. Before that it asks for a stop and returns without
// calling the base class, so finished is not emitted and the dialog stays for the report.
void ZRExportProgressDialog::reject()
{
    if (d->summary) {
        QDialog::reject();
        return;
    }
    // The run stops between two documents; its report closes the progress.
    if (!d->cancelling) {
        d->cancelling = true;
        d->cancel->setEnabled(false);
        d->title->setText(zqLocalized(u"export.progress.cancelling"_s));
        Q_EMIT cancelRequested();
    }
}
