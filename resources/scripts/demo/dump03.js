// The demo-content script: makes the records of a demo library, a small business's year of receipts
// and invoices. Plain ES2016 for QJSEngine: no async, no spread, no Intl. One entry point, synchronous:
//   swiftSyncCreateFakeContent(count, language, taxRates, currency)
// count: the number of documents; language: "de" or another language code (English texts then);
// taxRates: the library's rates in percent (may be empty: no tax); currency: the default currency code.
//
// Answers {items, pdf, summary}. "items" are complete records as a transaction carries them ("_type",
// "_id" and the record's keys): the categories, tags and contacts first, then the documents, dated over
// the twelve months before today. "pdf" holds one invoice record per document for the e-invoice
// script's swiftAsyncPdfFromJson, "id" naming the document that gets the rendered PDF.

var DEMO_UID_ALPHABET = "0123456789abcdefghjkmnpqrtuvwxyz";

// A uid as the application writes them: 26 characters of its base-32 alphabet for 128 random bits, the
// last character holding the final three bits.
function demoUid() {
    var text = "";
    for (var i = 0; i < 25; ++i)
        text += DEMO_UID_ALPHABET[Math.floor(Math.random() * 32)];
    return text + DEMO_UID_ALPHABET[Math.floor(Math.random() * 8) * 4];
}

// A small seeded generator (mulberry32): the same count gives the same library apart from its uids.
function demoRandom(seed) {
    var state = seed >>> 0;
    var next = function () {
        state = (state + 0x6d2b79f5) >>> 0;
        var t = state;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
    return {
        next: next,
        between: function (low, high) { return low + next() * (high - low); },
        integer: function (low, high) { return low + Math.floor(next() * (high - low + 1)); },
        pick: function (list) { return list[Math.floor(next() * list.length)]; },
        chance: function (probability) { return next() < probability; }
    };
}

// Currencies whose amounts are counted in larger numbers, and those without minor units.
var DEMO_CURRENCY_SCALE = { JPY: 150, KRW: 1400, HUF: 380, ISK: 140, CLP: 900, COP: 4000, IDR: 16000,
                            INR: 85, PHP: 57, THB: 36, CZK: 25, SEK: 11, NOK: 11, DKK: 7, PLN: 4,
                            MXN: 18, ZAR: 19, TRY: 33, CNY: 7, HKD: 8, BRL: 5 };
var DEMO_NO_MINOR_UNITS = { JPY: true, KRW: true, ISK: true, CLP: true, VND: true, IDR: true, HUF: true,
                            COP: true };

var DEMO_TEXTS = {
    en: {
        company: { name: "Kestrel Design Studio", address: "14 Harbour Lane, Bristol BS1 4QA" },
        categories: {
            office: "Office Supplies", software: "Software & Subscriptions", travel: "Travel",
            meals: "Meals & Entertainment", phone: "Phone & Internet", rent: "Rent & Utilities",
            insurance: "Insurance", marketing: "Marketing", equipment: "Equipment", revenue: "Revenue"
        },
        tags: { deductible: "Tax deductible", reimburse: "Reimbursable", project: "Project Lighthouse",
                review: "Check with accountant" },
        notes: ["Paid by company card", "Receipt kept in the blue folder", "Split with the Lighthouse project",
                "Ask for a corrected invoice", "Annual contract"],
        invoice: "Invoice", receipt: "Receipt", month: ["January", "February", "March", "April", "May",
                "June", "July", "August", "September", "October", "November", "December"]
    },
    de: {
        company: { name: "Kestrel Designstudio", address: "Hafenstraße 14, 20457 Hamburg" },
        categories: {
            office: "Büromaterial", software: "Software & Abos", travel: "Reisekosten",
            meals: "Bewirtung", phone: "Telefon & Internet", rent: "Miete & Nebenkosten",
            insurance: "Versicherungen", marketing: "Werbung", equipment: "Ausstattung", revenue: "Erlöse"
        },
        tags: { deductible: "Absetzbar", reimburse: "Erstattung", project: "Projekt Leuchtturm",
                review: "Mit Steuerberater klären" },
        notes: ["Mit Firmenkarte bezahlt", "Beleg im blauen Ordner", "Anteilig Projekt Leuchtturm",
                "Korrigierte Rechnung anfordern", "Jahresvertrag"],
        invoice: "Rechnung", receipt: "Quittung", month: ["Januar", "Februar", "März", "April", "Mai",
                "Juni", "Juli", "August", "September", "Oktober", "November", "Dezember"]
    }
};

// The suppliers and clients. rate: "full", "reduced" or "none"; lines: what their documents bill, with
// a price range; monthly: the title of the bill that comes every month with all of its lines; income: a
// client the studio bills.
var DEMO_CONTACTS = [
    { name: "Paperwise Office Supply", city: "12 Mill Road, Leeds LS2 7HQ", category: "office", rate: "full",
      email: "orders@paperwise.example", iban: "GB33BUKB20201555555555",
      lines: { en: [["Printer paper A4, 5 reams", 18, 32], ["Toner cartridge, black", 45, 89],
                    ["Notebooks and pens", 6, 24], ["Archive boxes", 12, 30]],
               de: [["Druckerpapier A4, 5 Pakete", 18, 32], ["Tonerkartusche schwarz", 45, 89],
                    ["Notizbücher und Stifte", 6, 24], ["Archivboxen", 12, 30]] } },
    { name: "Cloudnine Software Ltd", city: "Dock Street 3, Dublin D02", category: "software", rate: "full",
      email: "billing@cloudnine.example", iban: "IE29AIBK93115212345678",
      monthly: { en: "Software subscriptions", de: "Software-Abos" },
      lines: { en: [["Design suite, monthly plan", 54, 54], ["Team storage, 2 TB", 19, 19]],
               de: [["Design-Suite, Monatsabo", 54, 54], ["Team-Speicher, 2 TB", 19, 19]] } },
    { name: "Northline Rail", city: "Station Square 1, York YO24 1AB", category: "travel", rate: "reduced",
      email: "tickets@northline.example",
      lines: { en: [["Return ticket, 2nd class", 38, 140], ["Seat reservation", 4, 9]],
               de: [["Hin- und Rückfahrt, 2. Klasse", 38, 140], ["Sitzplatzreservierung", 4, 9]] } },
    { name: "Harbour Bistro", city: "Quay Walk 7, Bristol BS1 5TX", category: "meals", rate: "reduced",
      lines: { en: [["Business lunch, 2 persons", 28, 74], ["Coffee and pastries", 7, 19]],
               de: [["Geschäftsessen, 2 Personen", 28, 74], ["Kaffee und Gebäck", 7, 19]] } },
    { name: "Telewave Communications", city: "Network House, Reading RG1 1AA", category: "phone",
      rate: "full", email: "service@telewave.example", iban: "GB82WEST12345698765432",
      monthly: { en: "Phone and internet", de: "Telefon und Internet" },
      lines: { en: [["Mobile plan, 20 GB", 25, 25], ["Fibre broadband 500", 39, 39]],
               de: [["Mobilfunktarif, 20 GB", 25, 25], ["Glasfaser 500", 39, 39]] } },
    { name: "Brightside Properties", city: "Park Row 22, Bristol BS1 5LJ", category: "rent", rate: "none",
      iban: "GB94BARC10201530093459", monthly: { en: "Studio rent", de: "Miete Atelier" },
      lines: { en: [["Studio rent", 950, 950], ["Service charge", 85, 85]],
               de: [["Miete Atelier", 950, 950], ["Nebenkostenvorauszahlung", 85, 85]] } },
    { name: "Safeguard Insurance", city: "Lime Street 1, London EC3M 7HA", category: "insurance",
      rate: "none", email: "policies@safeguard.example",
      lines: { en: [["Professional liability, quarter", 120, 180], ["Contents insurance, quarter", 40, 60]],
               de: [["Berufshaftpflicht, Quartal", 120, 180], ["Inventarversicherung, Quartal", 40, 60]] } },
    { name: "Pixel & Press Printing", city: "Foundry Lane 9, Bath BA1 2QE", category: "marketing",
      rate: "full", email: "hello@pixelpress.example", iban: "GB29NWBK60161331926819",
      lines: { en: [["Business cards, 500", 35, 60], ["Flyers A5, 1000", 80, 160], ["Roll-up banner", 90, 140]],
               de: [["Visitenkarten, 500 Stück", 35, 60], ["Flyer A5, 1000 Stück", 80, 160],
                    ["Roll-up-Banner", 90, 140]] } },
    { name: "Voltmart Electronics", city: "Retail Park 4, Swindon SN5 7DL", category: "equipment",
      rate: "full", email: "shop@voltmart.example",
      lines: { en: [["27-inch monitor", 240, 420], ["USB-C dock", 90, 160], ["Wireless keyboard", 45, 95],
                    ["External SSD 1 TB", 80, 130]],
               de: [["27-Zoll-Monitor", 240, 420], ["USB-C-Dock", 90, 160], ["Funktastatur", 45, 95],
                    ["Externe SSD 1 TB", 80, 130]] } },
    { name: "Greenleaf Market", city: "High Street 51, Bristol BS1 2AW", category: "meals", rate: "reduced",
      lines: { en: [["Coffee beans and milk", 9, 22], ["Fruit for the office", 6, 18]],
               de: [["Kaffeebohnen und Milch", 9, 22], ["Obst fürs Büro", 6, 18]] } },
    { name: "Atlas Architects", city: "Queen Square 8, Bristol BS1 4ND", category: "revenue", rate: "full",
      email: "accounts@atlas-arch.example", income: true,
      lines: { en: [["Brand identity, phase 2", 1800, 4200], ["Brochure layout", 650, 1400]],
               de: [["Markenauftritt, Phase 2", 1800, 4200], ["Broschürenlayout", 650, 1400]] } },
    { name: "Meridian Hotels Group", city: "Canal Street 40, Manchester M1 3HE", category: "revenue",
      rate: "full", email: "finance@meridian.example", income: true,
      lines: { en: [["Signage design", 900, 2600], ["Photography day rate", 480, 720]],
               de: [["Gestaltung Leitsystem", 900, 2600], ["Fotografie, Tagessatz", 480, 720]] } }
];

function demoRound(value, digits) {
    var factor = Math.pow(10, digits);
    return Math.round(value * factor + (value >= 0 ? 1e-9 : -1e-9)) / factor;
}

function demoDayNumber(date) {
    return date.getFullYear() * 10000 + (date.getMonth() + 1) * 100 + date.getDate();
}

function demoIsoDate(date) {
    var pad = function (n) { return (n < 10 ? "0" : "") + n; };
    return date.getFullYear() + "-" + pad(date.getMonth() + 1) + "-" + pad(date.getDate());
}

function demoAddDays(date, days) {
    var result = new Date(date.getFullYear(), date.getMonth(), date.getDate(), 12, 0, 0);
    result.setDate(result.getDate() + days);
    return result;
}

// The full, reduced and no rate from the library's rates: the highest, the lowest above zero, zero.
function demoRates(taxRates) {
    var rates = (taxRates || []).map(Number).filter(function (r) { return isFinite(r) && r > 0; });
    rates.sort(function (a, b) { return b - a; });
    return { full: rates.length ? rates[0] : 0, reduced: rates.length ? rates[rates.length - 1] : 0, none: 0 };
}

function demoRecord(type, uid, title) {
    return { _type: type, _id: uid, title: title, hide: false, _deleted: false };
}

function swiftSyncCreateFakeContent(count, language, taxRates, currency) {
    var total = Math.max(0, Math.floor(Number(count) || 0));
    var texts = DEMO_TEXTS[language] || DEMO_TEXTS.en;
    var lines = DEMO_TEXTS[language] ? language : "en";
    var code = /^[A-Z]{3}$/.test(String(currency)) ? String(currency) : "EUR";
    var scale = DEMO_CURRENCY_SCALE[code] || 1;
    var digits = DEMO_NO_MINOR_UNITS[code] ? 0 : 2;
    var rates = demoRates(taxRates);
    var random = demoRandom(20260 + total);
    var items = [];
    var pdf = [];

    var categoryUids = {};
    Object.keys(texts.categories).forEach(function (key) {
        categoryUids[key] = demoUid();
        items.push(demoRecord("category", categoryUids[key], texts.categories[key]));
    });
    var tagUids = {};
    Object.keys(texts.tags).forEach(function (key) {
        tagUids[key] = demoUid();
        items.push(demoRecord("tag", tagUids[key], texts.tags[key]));
    });
    var contacts = DEMO_CONTACTS.map(function (contact) {
        var record = demoRecord("contact", demoUid(), contact.name);
        record.category = categoryUids[contact.category];
        record.address = contact.city;
        if (contact.email) {
            record.email = contact.email;
            record.website = "https://www." + contact.email.split("@")[1];
        }
        if (contact.iban)
            record.iban = contact.iban;
        record.dueDays = contact.income ? 30 : 14;
        items.push(record);
        return { spec: contact, uid: record._id };
    });

    // The documents: every fourth a monthly bill, those spread evenly over the year, the others at random.
    var today = new Date();
    var start = demoAddDays(today, -364);
    var plan = [];
    var monthly = contacts.filter(function (c) { return c.spec.monthly; });
    var occasional = contacts.filter(function (c) { return !c.spec.monthly; });
    var monthlyTotal = Math.ceil(total / 4);
    for (var i = 0; i < total; ++i) {
        var k = i / 4;
        if (i % 4 === 0) {
            var offset = Math.floor(k * 365 / monthlyTotal) + random.integer(0, 2);
            plan.push({ contact: monthly[k % monthly.length], date: demoAddDays(start, Math.min(364, offset)) });
        } else {
            // A few from the last weeks, not yet checked or paid.
            var day = i % 10 === 9 ? random.integer(335, 364) : random.integer(0, 364);
            plan.push({ contact: random.pick(occasional), date: demoAddDays(start, day) });
        }
    }
    plan.sort(function (a, b) { return a.date - b.date; });

    var invoiceCounter = {};
    plan.forEach(function (entry, index) {
        var spec = entry.contact.spec;
        var rate = rates[spec.rate];
        var catalogue = spec.lines[lines];
        var lineCount = spec.monthly ? catalogue.length : catalogue.length > 1 && random.chance(0.35) ? 2 : 1;
        var invoiceLines = [];
        var used = {};
        for (var l = 0; l < lineCount; ++l) {
            var item = spec.monthly ? catalogue[l] : random.pick(catalogue);
            if (used[item[0]])
                continue;
            used[item[0]] = true;
            var quantity = !spec.monthly && !spec.income && random.chance(0.25) ? random.integer(2, 4) : 1;
            var price = demoRound(random.between(item[1], item[2]) * scale, digits);
            invoiceLines.push({ name: item[0], quantity: quantity, price: price,
                                amount: demoRound(quantity * price, digits), taxRate: rate });
        }
        var net = demoRound(invoiceLines.reduce(function (s, line) { return s + line.amount; }, 0), digits);
        var tax = demoRound(net * rate / 100, digits);
        var gross = demoRound(net + tax, digits);
        var age = (today - entry.date) / 86400000;
        var year = entry.date.getFullYear();
        var prefix = spec.name.replace(/[^A-Z]/g, "").substring(0, 3) || "INV";
        invoiceCounter[prefix] = (invoiceCounter[prefix] || 0) + 1;
        var number = prefix + "-" + year + "-" + String(1040 + invoiceCounter[prefix] * 3 + index % 3);
        var month = texts.month[entry.date.getMonth()];
        var title = spec.monthly ? spec.monthly[lines] + ", " + month
                  : spec.income ? texts.invoice + " " + number
                  : invoiceLines[0].name;

        var document = demoRecord("doc", demoUid(), title);
        document.date = demoDayNumber(entry.date);
        document.currency = code;
        document.gross = gross;
        document.amount = gross;
        document.tax = tax;
        document.taxDetails = {};
        if (rate > 0)
            document.taxDetails[String(rate)] = tax;
        document.credit = !!spec.income;
        document.contact = entry.contact.uid;
        document.category = categoryUids[spec.category];
        // What is older than a few weeks has been checked and paid; the newest wait for both.
        document.confirmed = age > 21 || random.chance(0.3);
        var dueDays = spec.income ? 30 : 14;
        document.dueDate = demoDayNumber(demoAddDays(entry.date, dueDays));
        if (age > dueDays || random.chance(0.4))
            document.paymentDate = demoDayNumber(demoAddDays(entry.date, random.integer(0, Math.min(dueDays, 12))));
        document.star = random.chance(0.06);
        var tags = {};
        if (!spec.income && spec.category !== "rent" && random.chance(0.3))
            tags[tagUids.deductible] = true;
        if (spec.category === "travel" || (spec.category === "meals" && random.chance(0.4)))
            tags[tagUids.reimburse] = true;
        if (random.chance(0.12))
            tags[tagUids.project] = true;
        if (!document.confirmed && random.chance(0.3))
            tags[tagUids.review] = true;
        document.tags = tags;
        if (random.chance(0.1))
            document.notes = random.pick(texts.notes);
        if (spec.iban && !spec.income)
            document.iban = spec.iban;
        items.push(document);

        var seller = spec.income ? texts.company : { name: spec.name, address: spec.city };
        var buyer = spec.income ? { name: spec.name, address: spec.city } : texts.company;
        pdf.push({
            id: document._id, number: number, date: demoIsoDate(entry.date), currency: code,
            seller: seller, buyer: buyer, lines: invoiceLines,
            taxes: rate > 0 ? [{ rate: rate, base: net, amount: tax }] : [],
            net: net, tax: tax, gross: gross, iban: spec.income ? null : (spec.iban || null)
        });
    });

    return { items: items, pdf: pdf,
             summary: { documents: total, contacts: contacts.length, language: lines, currency: code } };
}
