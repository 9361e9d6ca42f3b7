// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ui/ZRExportDialog.h"

#include "export/ColumnsConfigViewModel.h"
#include "export/ui/ZRColumnsConfigView.h"
#include "export/ui/ZRExportSettingsModel.h"
#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZqOpenURL.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

using namespace Qt::StringLiterals;

namespace
{

using Flag = ZRExportSettingsModel::Flag;

// Builds the export options on a settings model and a columns model, both children of the dialog.
// A toggled check box or radio button goes straight to the settings model, whose changed signal
// runs updateControls() to decide what is enabled. Column edits go from the list to the columns
// model and from there to the settings model. Apart from Reset, the choices are stored when the
// dialog ends, in done(), which serves accepting and cancelling alike.
constexpr int indent = 20;
constexpr int columnsWidth = 292;

QLabel *heading(const QString &key, QWidget *parent)
{
    auto *label = new QLabel(zqLocalized(key), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A row inset under the option it belongs to.
QWidget *indented(QWidget *control)
{
    // The row takes the control's place under the same parent; adding the control to the row's
    // layout then makes the row its parent. The control must therefore have its parent before it
    // comes here.
    auto *row = new QWidget(control->parentWidget());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(indent, 0, 0, 0);
    layout->addWidget(control);
    return row;
}

} // namespace

// Holds what the dialog needs after its construction. The pointers own nothing: the models and
// widgets belong to the dialog through their Qt parents.
class ZRExportDialogPrivate
{
public:
    ZRExportSettingsModel *settings = nullptr;
    ColumnsConfigViewModel *columns = nullptr;
    // Filled by addBox in the constructor. updateControls() reads it with at(), which throws for a
    // flag that has no box.
    std::map<Flag, QCheckBox *> boxes;
    QRadioButton *perDocument = nullptr;
    QRadioButton *combined = nullptr;
    QPushButton *exportButton = nullptr;
    // Set by the first done(), so that a second call does not store again.
    bool stored = false;
};

ZRExportDialog::ZRExportDialog(std::weak_ptr<ZRExportLibrary> library,
                               const QString &documentsLine,
                               QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<ZRExportDialogPrivate>())
{
    setObjectName(u"exportDialog"_s);
    setWindowTitle(zqLocalized(u"export.dialog.title"_s));
    setWindowModality(Qt::WindowModal);
    setFixedSize(720, 520);
    d->settings = new ZRExportSettingsModel(library, this);
    d->columns = new ColumnsConfigViewModel(library, this);
    // Without a record the editor stays empty: the defaults need the library's settings.
    if (d->settings->hasSettings()) {
        const std::optional<ZqJsonValue> stored = d->settings->storedColumns();
        // A stored value that is not a JSON array is treated like a missing one. Loading happens
        // before columnsEdited is connected below, so it is not handed back to the settings model
        // as an edit.
        d->columns->loadColumns(stored && stored->isArray() ? stored : std::nullopt);
    }

    auto *content = new QWidget(this);
    auto *left = new QVBoxLayout;
    left->setSpacing(8);
    const auto addBox = [this, content, left](Flag flag, const QString &key, bool inset) {
        auto *box = new QCheckBox(zqLocalized(key), content);
        box->setObjectName(ZRExportSettingsModel::key(flag));
        // Set before toggled is connected, so that showing the stored value does not count as a
        // change by the user.
        box->setChecked(d->settings->flag(flag));
        QObject::connect(box, &QCheckBox::toggled, d->settings, [this, flag](bool on) {
            d->settings->setFlag(flag, on);
        });
        d->boxes[flag] = box;
        left->addWidget(inset ? indented(box) : box);
    };
    left->addWidget(heading(u"export.dialog.content"_s, content));
    addBox(Flag::pdf, u"export.dialog.pdf"_s, false);
    addBox(Flag::pdfFormatted, u"export.dialog.pdfFormatted"_s, true);
    addBox(Flag::placeholderPdf, u"export.dialog.placeholderPdf"_s, true);
    d->perDocument = new QRadioButton(zqLocalized(u"export.dialog.pdfPerDocument"_s), content);
    d->perDocument->setObjectName(u"pdfModePerDocument"_s);
    d->combined = new QRadioButton(zqLocalized(u"export.dialog.pdfCombined"_s), content);
    d->combined->setObjectName(u"pdfModeCombined"_s);
    // Radio buttons exclude each other by themselves only under a common parent, and indented()
    // puts these two into separate rows. The group makes them exclusive again, and its ids are the
    // PdfMode values, which the handler below casts back.
    auto *modes = new QButtonGroup(this);
    modes->addButton(d->perDocument, int(ZRExportSettingsModel::PdfMode::perDocument));
    modes->addButton(d->combined, int(ZRExportSettingsModel::PdfMode::combined));
    (d->settings->pdfMode() == ZRExportSettingsModel::PdfMode::combined ? d->combined : d->perDocument)
        ->setChecked(true);
    QObject::connect(modes, &QButtonGroup::idToggled, d->settings, [this](int id, bool on) {
        // A switch from one mode to the other sends two signals, one for the button going off and
        // one for the button going on; only the second carries the new mode.
        if (on)
            d->settings->setPdfMode(ZRExportSettingsModel::PdfMode(id));
    });
    left->addWidget(indented(d->perDocument));
    left->addWidget(indented(d->combined));
    addBox(Flag::originals, u"export.dialog.originals"_s, false);
    addBox(Flag::xls, u"export.dialog.xls"_s, false);
    addBox(Flag::xlsGrouped, u"export.dialog.xlsGrouped"_s, true);
    addBox(Flag::sign, u"export.dialog.sign"_s, true);
    addBox(Flag::csv, u"export.dialog.csv"_s, false);
    addBox(Flag::json, u"export.dialog.json"_s, false);
    addBox(Flag::datev, u"export.dialog.datev"_s, false);
    left->addSpacing(16);
    left->addWidget(heading(u"export.dialog.options"_s, content));
    addBox(Flag::zip, u"export.dialog.zip"_s, false);
    addBox(Flag::createFolder, u"export.dialog.createFolder"_s, false);
    addBox(Flag::showDestination, u"export.dialog.showDestination"_s, false);
    left->addStretch(1);

    auto *right = new QVBoxLayout;
    right->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->addWidget(heading(u"export.dialog.columns"_s, content));
    header->addStretch(1);
    auto *reset = new QPushButton(zqLocalized(u"export.dialog.reset"_s), content);
    reset->setObjectName(u"resetColumns"_s);
    // Push buttons in a dialog become the default while they have the focus. Switched off here and
    // for Cancel, so that Return stays with the export button.
    reset->setAutoDefault(false);
    reset->setEnabled(d->settings->hasSettings());
    header->addWidget(reset);
    right->addLayout(header);
    auto *editor = new ZRColumnsConfigView(d->columns, content);
    editor->setFixedWidth(columnsWidth);
    right->addWidget(editor, 1);
    auto *documents = new QLabel(documentsLine, content);
    documents->setObjectName(u"exportDocumentsLine"_s);
    documents->setWordWrap(true);
    right->addWidget(documents);
    QObject::connect(d->columns,
                     &ColumnsConfigViewModel::columnsEdited,
                     d->settings,
                     &ZRExportSettingsModel::setColumns);
    // Reset is the one choice written at once: the old list must not come back when the dialog is
    // cancelled or the application ends before it closes.
    QObject::connect(reset, &QPushButton::clicked, d->settings, [this] {
        // The reset comes first because store() saves what the settings model holds at that
        // moment.
        d->columns->resetColumns();
        d->settings->store();
    });

    auto *row = new QHBoxLayout(content);
    // Of the dialog's 720 pixels the margins take 40, the gap 24 and the column list 292. That
    // leaves 364 for the options on the left, as long as nothing on the right is wider than the
    // list.
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(24);
    row->addLayout(left, 1);
    row->addLayout(right);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 13, 20, 13);
    const QUrl help = zqHelpLink(u"export"_s);
    // Without a help link there is no button, and the bar begins with its stretch.
    if (!help.isEmpty()) {
        auto *helpButton = new QToolButton(this);
        helpButton->setObjectName(u"exportHelp"_s);
        helpButton->setAutoRaise(true);
        helpButton->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
        helpButton->setToolTip(zqLocalized(u"export.dialog.help"_s));
        QObject::connect(helpButton, &QToolButton::clicked, this, [help] { zqOpenURL(help); });
        bar->addWidget(helpButton);
    }
    bar->addStretch(1);
    auto *cancel = new QPushButton(zqLocalized(u"Cancel"_s), this);
    cancel->setObjectName(u"cancelExport"_s);
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bar->addWidget(cancel);
    d->exportButton = new QPushButton(zqLocalize(u"export.dialog.export"_s), this);
    d->exportButton->setObjectName(u"startExport"_s);
    d->exportButton->setDefault(true);
    QObject::connect(d->exportButton, &QPushButton::clicked, this, &QDialog::accept);
    bar->addWidget(d->exportButton);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(content, 1);
    outer->addWidget(line);
    outer->addLayout(bar);

    QObject::connect(d->settings, &ZRExportSettingsModel::changed, this, &ZRExportDialog::updateControls);
    // The signal reports later changes only, so the first state is set by hand. This has to come
    // after all the boxes and buttons have been made, since updateControls() uses them without a
    // check.
    updateControls();
}

ZRExportDialog::~ZRExportDialog() = default;

ZRExportSettingsModel *ZRExportDialog::settings() const
{
    return d->settings;
}

// Works out the enabled states afresh from the settings model on each change and leaves the check
// marks alone. With pdf on and xls off, for example, the two PDF sub-options and both mode buttons
// can be used, while xlsGrouped and sign are grey.
void ZRExportDialog::updateControls()
{
    // A greyed-out option keeps its stored value and shows it again when its format is chosen again.
    const bool known = d->settings->hasSettings();
    // Without a settings record the flag is not read at all, and the sub-options count as off.
    const bool pdf = known && d->settings->flag(Flag::pdf);
    const bool xls = known && d->settings->flag(Flag::xls);
    for (Flag flag : {Flag::pdfFormatted, Flag::placeholderPdf})
        d->boxes.at(flag)->setEnabled(pdf);
    d->perDocument->setEnabled(pdf);
    d->combined->setEnabled(pdf);
    for (Flag flag : {Flag::xlsGrouped, Flag::sign})
        d->boxes.at(flag)->setEnabled(xls);
    // A ZIP export rules out the folder option. Without a record the ZIP flag is not read and the
    // box stays enabled.
    d->boxes.at(Flag::createFolder)->setEnabled(!known || !d->settings->flag(Flag::zip));
    d->exportButton->setEnabled(known && d->settings->canExport());
}

// QDialog leads accept() and reject() through here, and Escape and the close button end in
// reject(), so this one override covers all the ways out.
void ZRExportDialog::done(int result)
{
    // Every way out keeps the choices: Cancel undoes nothing.
    if (!d->stored) {
        d->stored = true;
        // Stored before QDialog::done() emits finished, so that whoever reacts to that signal
        // already finds the new choices in the library's settings.
        d->settings->store();
    }
    QDialog::done(result);
}
