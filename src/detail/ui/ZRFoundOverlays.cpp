// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRFoundOverlays.h"

#include "content/JavascriptFeaturesAPI.h"
#include "content/JavascriptFeaturesLibrary.h"
#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "detail/ZRFoundElement.h"
#include "detail/ZRFoundValueColors.h"
#include "detail/ui/ZRPDFButton.h"
#include "detail/ui/ZRPDFController.h"
#include "detail/ui/ZRPDFDetailViewController.h"
#include "detail/ui/ZRPDFView.h"
#include "foundation/NimNumberExtensions.h"
#include "foundation/ZRDecimalTransformer.h"
#include "foundation/ZRShortDateTransformer.h"
#include "foundation/ZqCalendar.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZRPlainText.h"
#include "library/ZRLibraryRecords.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/SettingsSchema.h"
#include "model/TaxDetail.h"

#include <QHash>
#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

// What one builder made of a found record: the element, its colour and tooltip, and whether the
// document holds the value.
struct OverlayLook {
    // What a click on the button stands for; addButton() hands it to the button as its represented
    // object.
    std::shared_ptr<const ZRFoundElement> element;
    // The plain colour of the kind of value. addButton() thins it out with different alpha values
    // for the frame, the fill and the hover tint.
    QColor color;
    QString toolTip;
    bool framed = false;
};

// What the builders compare found values with, put together once per render pass. It holds the
// document by reference, so it must not outlive the document render() keeps.
struct DocumentValues {
    const DocumentSchema &document;
    QList<Decimal> taxes;
    bool taxMode = false;
};

// The document's own tax, when it has one, followed by the amount of each tax detail. The same
// amount may be in the list twice; that does no harm, as amountOverlay() asks only whether one of
// them matches.
QList<Decimal> taxAmounts(const DocumentSchema &document)
{
    QList<Decimal> taxes;
    if (const std::optional<Decimal> tax = document.tax())
        taxes.append(*tax);
    for (const TaxDetail &detail : document.zqTaxDetailsList())
        taxes.append(detail.amount());
    return taxes;
}

std::optional<OverlayLook> amountOverlay(const QVariant &value, const DocumentValues &values)
{
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Int
        && value.typeId() != QMetaType::LongLong)
        return std::nullopt;
    const std::optional<Decimal> amount = twoDigits(value.toDouble());
    if (!amount)
        return std::nullopt;
    const QVariant text =
        ZRValueTransformer::transformedValueWith<ZRAmountTransformer>(QVariant::fromValue(*amount));
    if (text.typeId() != QMetaType::QString)
        return std::nullopt;
    // Amounts are compared as whole numbers, so two decimals that differ only in how they are
    // represented still match.
    const std::int64_t cents = amountIntegerValue(*amount);
    const std::optional<Decimal> gross = values.document.gross();
    // A gross of zero counts as not held, so a found zero is not framed on account of it.
    const bool isGross = gross && amountIntegerValue(*gross) == cents && cents != 0;
    const bool isTax = std::any_of(values.taxes.cbegin(), values.taxes.cend(), [cents](const Decimal &tax) {
        return amountIntegerValue(tax) == cents;
    });
    // The gross wins over the tax. With a gross of 119 and a tax of 19, a found 119 keeps the
    // amount colour even in tax mode and a found 19 gets the tax colour; a found 50 gets the tax
    // colour only in tax mode, and no frame in either.
    const bool taxColor = !isGross && (isTax || values.taxMode);
    return OverlayLook{std::make_shared<ZRFoundNumber>(*amount, text.toString()),
                       taxColor ? dorvaneTaxColor() : dorvaneAmountColor(),
                       zqLocalizedFormat(u"Click to set value '%@'"_s, {text}),
                       isGross || isTax};
}

std::optional<OverlayLook> dateOverlay(const QVariant &value, const DocumentValues &values)
{
    if (value.typeId() != QMetaType::Int && value.typeId() != QMetaType::LongLong
        && value.typeId() != QMetaType::Double)
        return std::nullopt;
    const double number = value.toDouble();
    // A date comes as a whole count of days; a number with a fraction, such as 20000.5, is no date
    // and gets no button.
    if (number != std::floor(number))
        return std::nullopt;
    const std::int64_t dayNumber = std::int64_t(number);
    const std::optional<QDateTime> date = dateFromDays(dayNumber);
    if (!date)
        return std::nullopt;
    const QVariant text = ZRValueTransformer::transformedValueWith<ZRShortDateTransformer>(*date);
    if (text.typeId() != QMetaType::QString)
        return std::nullopt;
    const QDateTime held = values.document.date();
    // The document's date is compared by its day number, not as a point in time. An unset date is
    // ruled out first, so that it is never turned into a day number.
    return OverlayLook{std::make_shared<ZRFoundDate>(*date, text.toString()),
                       dorvaneDateColor(),
                       zqLocalizedFormat(u"Click to set date '%@'"_s, {text}),
                       held.isValid() && days(held) == dayNumber};
}

// Builds the look for the three kinds of text overlayLook() lets through. The identifier has no
// test of its own: it is what remains after the IBAN and the VAT ID.
std::optional<OverlayLook> textOverlay(const QString &type,
                                       const QVariant &value,
                                       const DocumentValues &values)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    const DocumentSchema &document = values.document;
    const std::optional<ContactSchema> contact = document.zqContact();
    // An empty field of the document matches nothing, so an empty found text is not framed. The
    // comparison is exact: blanks and letter case count.
    const auto same = [&text](const QString &held) { return !held.isEmpty() && held == text; };
    // The IBAN may be held in two places: it is framed when either the document or its contact has
    // it. The VAT ID below is looked up in the contact alone.
    if (type == u"iban"_s)
        return OverlayLook{std::make_shared<ZRFoundIBAN>(text),
                           dorvaneIbanColor(),
                           zqLocalizedFormat(u"Click to set IBAN '%@'"_s, {text}),
                           same(document.iban()) || (contact && same(contact->iban()))};
    if (type == u"vatid"_s)
        return OverlayLook{std::make_shared<ZRFoundVatId>(text),
                           dorvaneVatIdColor(),
                           zqLocalizedFormat(u"Click to set VAT ID '%@' to contact"_s, {text}),
                           contact && same(contact->vatId())};
    return OverlayLook{std::make_shared<ZRFoundIdentifier>(text),
                       dorvaneIdentColor(),
                       zqLocalizedFormat(u"Click to set title '%@'"_s, {text}),
                       same(document.title())};
}

// Picks the builder by the record's type. A type not named here, or a value its builder refuses,
// gives none, and render() then makes no button for the record.
std::optional<OverlayLook> overlayLook(const QVariantMap &record, const DocumentValues &values)
{
    const QString type = record.value(u"type"_s).toString();
    const QVariant value = record.value(u"value"_s);
    if (type == u"amount"_s)
        return amountOverlay(value, values);
    if (type == u"day"_s)
        return dateOverlay(value, values);
    if (type == u"iban"_s || type == u"vatid"_s || type == u"identifier"_s)
        return textOverlay(type, value, values);
    return std::nullopt;
}

// The record's box in page space (y up); none unless it holds the four numbers. The script measures its
// boxes as the found words it was handed: from the media box's top-left corner, y down (the inverse of
// SmartPDFPage::foundRect()).
std::optional<QRectF> recordBox(const QVariantMap &record, const QRectF &mediaBox)
{
    const QVariant box = record.value(u"box"_s);
    if (box.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = box.toMap();
    double numbers[4] = {};
    const char *keys[4] = {"x", "y", "w", "h"};
    for (int index = 0; index < 4; ++index) {
        const QVariant number = map.value(QString::fromLatin1(keys[index]));
        bool ok = false;
        numbers[index] = number.toDouble(&ok);
        if (!number.isValid() || number.typeId() == QMetaType::QString || !ok)
            return std::nullopt;
    }
    // Turns the box over. With a media box at 0,0 of 595 by 842, a box x 50, y 100, w 80, h 12 has
    // its lower edge at 842 - 100 - 12 = 730, which gives the rectangle 50, 730, 80, 12.
    const double top = mediaBox.y() + mediaBox.height();
    return QRectF(mediaBox.x() + numbers[0], top - numbers[1] - numbers[3], numbers[2], numbers[3]);
}

} // namespace

class ZRFoundOverlaysPrivate
{
public:
    ZRFoundOverlaysPrivate(ZRPDFController &controller, std::weak_ptr<ZRLibraryRecords> library)
        : controller(controller)
        , library(std::move(library))
    {
    }

    // The script's "found" records of the page, asked once per shown PDF.
    const QVariantList &foundRecords(const SmartPDFPage &page, int index, ZRLibraryRecords &owner);
    void place(ZRPDFButton &button) const;
    void addButton(int page, const QRectF &box, const OverlayLook &look);

    ZRPDFController &controller;
    // Held weakly, so the overlays do not keep the library alive; render() locks it for the length
    // of one pass.
    std::weak_ptr<ZRLibraryRecords> library;
    // Made when the first page is asked about and used again for the later ones.
    std::unique_ptr<JavascriptFeaturesAPI> features;
    // The script's answers by page index. The index says nothing about which PDF it belongs to, so
    // forgetPages() must be called when another one is shown.
    QHash<int, QVariantList> pages;
    // Each button is a child of the viewport and may be deleted without this list being told; its
    // pointer is null then, and readers have to test for that.
    QList<QPointer<ZRPDFButton>> buttons;
    int scriptRuns = 0;
};

const QVariantList &ZRFoundOverlaysPrivate::foundRecords(const SmartPDFPage &page,
                                                         int index,
                                                         ZRLibraryRecords &owner)
{
    // The result refers to the list inside the hash. It holds only until the hash is changed
    // again, so a caller must be done with it before asking about another page, as render() is.
    if (const auto known = pages.constFind(index); known != pages.constEnd())
        return *known;
    if (!features)
        features = std::make_unique<JavascriptFeaturesAPI>();
    // Stays empty when the library has no context to read from; the script is then run without the
    // settings.
    std::optional<JavascriptFeaturesLibrary> settings;
    if (ManagedObjectContext *moc = owner.safeMOC())
        settings = JavascriptFeaturesLibrary::from(QString(), SettingsSchema::zqSingleton(*moc));
    // Counted before the call, so a run that yields nothing counts too. An answer taken from the
    // hash does not.
    ++scriptRuns;
    QVariantList found;
    if (const std::optional<QVariantMap> result = features->parseFeaturesFromPdfPage(&page, settings)) {
        const QVariant info = result->value(u"info"_s);
        const QVariant records = info.toMap().value(u"found"_s);
        // An answer of another shape leaves the list empty. The empty list is stored as well, so a
        // page without a usable answer is not asked about again until forgetPages().
        if (info.typeId() == QMetaType::QVariantMap && records.typeId() == QMetaType::QVariantList)
            found = records.toList();
    }
    return *pages.insert(index, found);
}

void ZRFoundOverlaysPrivate::place(ZRPDFButton &button) const
{
    // Works from the page and box stored in the button, so it can be repeated after each zoom or
    // scroll. The margin is added after the conversion and does not grow with the scale: 100, 50,
    // 80, 12 becomes 98, 49, 84, 14. The view must exist.
    ZRPDFView *view = controller.pdfView();
    const QRectF frame = view->convertFromPage(button.page(), button.pageBox()).adjusted(-2, -1, 2, 1);
    button.setGeometry(frame.toRect());
}

void ZRFoundOverlaysPrivate::addButton(int page, const QRectF &box, const OverlayLook &look)
{
    ZRPDFView *view = controller.pdfView();
    ZRPDFDetailViewController *delegate = controller.delegate();
    auto *button = new ZRPDFButton(view->viewport());
    // The mark buttons() looks for; without it the button would not be listed there.
    button->setProperty(ZRPDFController::foundOverlayProperty, true);
    button->setDelegate(delegate);
    button->setRepresentedObject(look.element);
    // The tip quotes text read from the PDF, which may look like markup.
    button->setToolTip(zrPlainToolTip(look.toolTip));
    // Must come before place(), which reads the page and the box back from the button.
    button->setPageBox(page, box);
    if (look.framed) {
        button->setColors(zrWithAlpha(look.color, 0.75), zrWithAlpha(look.color, 0.25));
    } else {
        // A value the document does not hold gets no frame, only a faint fill while the pointer is
        // over the PDF view. Without a delegate the pointer's place is unknown and the fill stays
        // transparent.
        const bool tinted = delegate && delegate->isPointerInsideOfPDFView();
        button->setColors(std::nullopt, tinted ? zrWithAlpha(look.color, 0.1) : QColor(Qt::transparent));
    }
    place(*button);
    // A child added to a parent that is already visible stays hidden until it is shown.
    button->show();
    buttons.append(button);
}

ZRFoundOverlays::ZRFoundOverlays(ZRPDFController &controller, std::weak_ptr<ZRLibraryRecords> library)
    : d(std::make_unique<ZRFoundOverlaysPrivate>(controller, std::move(library)))
{
}

ZRFoundOverlays::~ZRFoundOverlays() = default;

void ZRFoundOverlays::render()
{
    const std::optional<DocumentSchema> document = d->controller.document();
    SmartPDFDocument *pdf = d->controller.pdfDocument();
    ZRPDFView *view = d->controller.pdfView();
    // The strong reference keeps the library in place until the pass is over.
    const std::shared_ptr<ZRLibraryRecords> owner = d->library.lock();
    if (!document || !pdf || !view || !owner)
        return;
    // Comes after the checks above, so a pass that cannot be completed leaves the present buttons
    // standing.
    d->controller.removeAllOverlays();
    d->buttons.clear();
    ZRPDFDetailViewController *delegate = d->controller.delegate();
    const DocumentValues values{*document, taxAmounts(*document), delegate && delegate->modifiers().taxMode};
    // In the continuous modes the buttons of all pages up to the limit are built, even those out
    // of sight, because placeAll() only moves buttons and makes none when a page scrolls into
    // view.
    const bool continuous = view->displayMode() == ZRPDFDisplayMode::singlePageContinuous
                            || view->displayMode() == ZRPDFDisplayMode::twoUpContinuous;
    const QRectF visible = view->viewport()->rect();
    // A PDF of ten pages is looked at up to its third page, one of two pages up to its second.
    const int limit = std::min(pdf->pageCount(), maxPages);
    for (int index = 0; index < limit; ++index) {
        const std::shared_ptr<SmartPDFPage> page = pdf->smartPage(index);
        if (!page)
            continue;
        // In the paged modes a page out of sight is passed over before its records are fetched, so
        // the script does not run for it until a later pass finds it visible.
        if (!continuous && !view->pageRectInViewport(index).intersects(visible))
            continue;
        const QRectF mediaBox = page->mediaBox();
        for (const QVariant &entry : d->foundRecords(*page, index, *owner)) {
            if (entry.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap record = entry.toMap();
            if (record.value(u"type"_s).typeId() != QMetaType::QString)
                continue;
            // A record without a usable box is dropped alone; the others of the page still get
            // their buttons.
            const std::optional<QRectF> box = recordBox(record, mediaBox);
            if (!box)
                continue;
            if (const std::optional<OverlayLook> look = overlayLook(record, values))
                d->addButton(index, *box, *look);
        }
    }
}

void ZRFoundOverlays::placeAll()
{
    for (const QPointer<ZRPDFButton> &button : std::as_const(d->buttons)) {
        if (button)
            d->place(*button);
    }
}

void ZRFoundOverlays::forgetPages()
{
    // The buttons stay where they are until the next render(), and the script engine and its run
    // count are kept.
    d->pages.clear();
}

QList<ZRPDFButton *> ZRFoundOverlays::buttons() const
{
    QList<ZRPDFButton *> live;
    for (const QPointer<ZRPDFButton> &button : std::as_const(d->buttons)) {
        // Leaves out buttons that are gone and those whose mark was taken off while the object
        // still lives.
        if (button && button->property(ZRPDFController::foundOverlayProperty).toBool())
            live.append(button);
    }
    return live;
}

int ZRFoundOverlays::scriptRuns() const
{
    return d->scriptRuns;
}
