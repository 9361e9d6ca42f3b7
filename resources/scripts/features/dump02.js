// The feature script: finds a document's bookkeeping values (date, gross, taxes, currency, IBAN, an
// identifier, VAT ids) in the words of its pages and where each stands. Plain ES2016 for QJSEngine: no
// async, no spread, no lookbehind, no Intl. Entry points: swiftParseFeatures(json, config) and
// swiftParseFound(json, options), both synchronous.

// English, German and Malay month names and their abbreviations.
var DK_MONTHS = {
    jan: 1, january: 1, januar: 1, "jän": 1, jaenner: 1, januari: 1,
    feb: 2, february: 2, februar: 2, febr: 2, februari: 2,
    mar: 3, march: 3, "mär": 3, "märz": 3, maerz: 3, mrz: 3, mac: 3,
    apr: 4, april: 4,
    may: 5, mai: 5, mei: 5,
    jun: 6, june: 6, juni: 6,
    jul: 7, july: 7, juli: 7, julai: 7,
    aug: 8, august: 8, ogos: 8,
    sep: 9, sept: 9, september: 9,
    oct: 10, october: 10, okt: 10, oktober: 10,
    nov: 11, november: 11,
    dec: 12, december: 12, dez: 12, dezember: 12, dis: 12, disember: 12
};

var DK_MONTH_PATTERN = "(" + Object.keys(DK_MONTHS).sort(function (a, b) { return b.length - a.length; })
    .join("|") + ")";

// Receipts print a time right after the date, and text recognition often loses the space between them
// ("25/12/201813:45"): a date's last number is read as a run of digits with the time's minutes after it,
// and dkSplitTime takes the time's hour off its end. A date may follow a time's seconds directly as well,
// and a four-digit year may be split in two by a space ("20 18"; not where a time follows: "20 18:45").
var DK_DATE_START = "(^|[^\\d.,]|:\\d{2})";
var DK_YEAR_RUN = "((?:19|20) \\d{2}(?![\\d:])|\\d{2,6})(?!\\d)(:\\d{2})?";
var DK_SEPARATOR = "\\s?([./-])\\s?";
// Month names in any letter case (the text is lower-cased first) with any separator or none.
var DK_NAMED_DATE = new RegExp(DK_DATE_START + "(\\d{1,2})(?:st|nd|rd|th)?[\\s./-]*" + DK_MONTH_PATTERN
                               + "\\.?[\\s,./-]*" + DK_YEAR_RUN, "g");
var DK_MONTH_FIRST_DATE = new RegExp("(^|[^a-zäöü])" + DK_MONTH_PATTERN + "\\.?[\\s./-]*(\\d{1,2})"
                                     + "(?:st|nd|rd|th)?(?!\\d),?[\\s,./-]+" + DK_YEAR_RUN, "g");
var DK_NUMERIC_DATE = new RegExp(DK_DATE_START + "(\\d{1,2})" + DK_SEPARATOR + "(\\d{1,2})" + DK_SEPARATOR
                                 + DK_YEAR_RUN, "g");
var DK_ISO_DATE = new RegExp("(^|[^\\d])((?:19|20)\\d{2})" + DK_SEPARATOR + "(\\d{1,2})" + DK_SEPARATOR
                             + "(\\d{1,4})(?!\\d)(:\\d{2})?", "g");

var DK_IBAN_LENGTHS = {
    AD: 24, AE: 23, AL: 28, AT: 20, AZ: 28, BA: 20, BE: 16, BG: 22, BH: 22, BR: 29, CH: 21, CR: 22, CY: 28,
    CZ: 24, DE: 22, DK: 18, DO: 28, EE: 20, ES: 24, FI: 18, FO: 18, FR: 27, GB: 22, GE: 22, GI: 23, GL: 18,
    GR: 27, GT: 28, HR: 21, HU: 28, IE: 22, IL: 23, IS: 26, IT: 27, JO: 30, KW: 30, KZ: 20, LB: 28, LI: 21,
    LT: 20, LU: 20, LV: 21, MC: 27, MD: 24, ME: 22, MK: 19, MR: 27, MT: 31, MU: 30, NL: 18, NO: 15, PK: 24,
    PL: 28, PS: 29, PT: 25, QA: 29, RO: 24, RS: 22, SA: 24, SE: 24, SI: 19, SK: 24, SM: 27, TN: 24, TR: 26,
    UA: 29, VG: 24, XK: 20
};

var DK_CURRENCY_WORDS = {
    EUR: "EUR", EURO: "EUR", USD: "USD", GBP: "GBP", CHF: "CHF", JPY: "JPY", MYR: "MYR", RM: "MYR",
    SGD: "SGD", AUD: "AUD", CAD: "CAD", NZD: "NZD", SEK: "SEK", NOK: "NOK", DKK: "DKK", PLN: "PLN",
    CZK: "CZK", HUF: "HUF", CNY: "CNY", INR: "INR", HKD: "HKD"
};

var DK_DOLLAR_CURRENCIES = ["USD", "AUD", "CAD", "NZD", "SGD", "HKD"];

function dkLog(config, message) {
    if (config && config.debug)
        nativeLogInfo(127, "js-features", message);
}

// ---------------------------------------------------------------------------------------------------
// Lines: the words of a page joined into lines, each word remembering where it stands in the line text.

function dkItemBox(item) {
    var b = item.box || {};
    return { x: Number(b.x) || 0, y: Number(b.y) || 0, w: Number(b.w) || 0, h: Number(b.h) || 0 };
}

function dkLinesOfPage(page, pageIndex) {
    var items = (page.items || []).filter(function (item) {
        return typeof item.text === "string" && item.text.trim().length > 0;
    }).map(function (item) {
        return { text: item.text.trim(), box: dkItemBox(item), cf: item.cf };
    });
    items.sort(function (a, b) { return a.box.x - b.box.x; });
    var lines = [];
    items.forEach(function (item) {
        var cy = item.box.y + item.box.h / 2;
        var best = null;
        var bestDistance = 0;
        lines.forEach(function (line) {
            var last = line.words[line.words.length - 1];
            var lastCy = last.box.y + last.box.h / 2;
            // A slightly turned scan lets a line climb or fall across a wide gap between its columns.
            var gap = Math.max(0, item.box.x - last.box.x - last.box.w);
            var tolerance = 0.5 * Math.max(Math.min(item.box.h, last.box.h), 1) + 0.015 * gap;
            var distance = Math.abs(cy - lastCy);
            if (distance <= tolerance && last.box.x + last.box.w <= item.box.x + 0.5 * item.box.w
                && (best === null || distance < bestDistance)) {
                best = line;
                bestDistance = distance;
            }
        });
        if (best === null) {
            best = { words: [], page: pageIndex };
            lines.push(best);
        }
        best.words.push(item);
    });
    lines.forEach(function (line) {
        var text = "";
        line.words.forEach(function (word, i) {
            if (i > 0)
                text += " ";
            word.start = text.length;
            text += word.text;
            word.end = text.length;
        });
        line.text = text;
        line.y = line.words[0].box.y + line.words[0].box.h / 2;
    });
    lines.sort(function (a, b) { return a.y - b.y; });
    dkAttachReadings(page, lines);
    return lines;
}

// A recognised page's further readings (page.readings: lines read a second time, each with its box) go to
// the line whose middle their box holds, the nearest to their own middle where it holds several; those
// made for the date (page.dateReadings) go so too, marked forDate: they weigh the date alone.
function dkAttachReadings(page, lines) {
    var readings = (page.readings || []).concat((page.dateReadings || []).map(function (reading) {
        return { text: reading.text, box: reading.box, cf: reading.cf, forDate: true };
    }));
    readings.forEach(function (reading) {
        if (typeof reading.text !== "string" || reading.text.trim().length === 0)
            return;
        var box = dkItemBox(reading);
        var middle = box.y + box.h / 2;
        var best = null;
        lines.forEach(function (line) {
            if (line.y >= box.y && line.y <= box.y + box.h
                && (best === null || Math.abs(line.y - middle) < Math.abs(best.y - middle)))
                best = line;
        });
        if (best !== null)
            (best.readings = best.readings || []).push({ text: reading.text.replace(/\s+/g, " ").trim(),
                                                         cf: Number(reading.cf) || 0,
                                                         forDate: reading.forDate === true });
    });
}

function dkLinesOfText(text) {
    return text.split(/\r?\n/).map(function (lineText) {
        return { words: [], page: 0, text: lineText.replace(/\s+/g, " ").trim() };
    }).filter(function (line) { return line.text.length > 0; });
}

function dkLinesOfDocument(doc) {
    var lines = [];
    (doc.pages || []).forEach(function (page, index) {
        lines = lines.concat(dkLinesOfPage(page || {}, index));
    });
    if (lines.length === 0 && typeof doc.text === "string")
        lines = dkLinesOfText(doc.text);
    lines.forEach(function (line, index) { line.index = index; });
    return lines;
}

// The rectangle of the characters start ..< end of a line: the words they touch, a partly covered word
// cut in proportion to its letters. Top-left origin, the page's own units.
function dkBoxOf(line, start, end) {
    var box = null;
    line.words.forEach(function (word) {
        if (word.end <= start || word.start >= end)
            return;
        var length = Math.max(word.end - word.start, 1);
        var from = Math.max(start, word.start) - word.start;
        var to = Math.min(end, word.end) - word.start;
        var x0 = word.box.x + word.box.w * from / length;
        var x1 = word.box.x + word.box.w * to / length;
        var y0 = word.box.y;
        var y1 = word.box.y + word.box.h;
        if (box === null) {
            box = { x0: x0, y0: y0, x1: x1, y1: y1 };
        } else {
            box.x0 = Math.min(box.x0, x0);
            box.y0 = Math.min(box.y0, y0);
            box.x1 = Math.max(box.x1, x1);
            box.y1 = Math.max(box.y1, y1);
        }
    });
    if (box === null)
        return null;
    return { x: box.x0, y: box.y0, w: box.x1 - box.x0, h: box.y1 - box.y0 };
}

// The rectangle of a whole line; null for none or a line without boxes (a text layer's).
function dkLineBox(line) {
    return line ? dkBoxOf(line, 0, line.text.length) : null;
}

// ---------------------------------------------------------------------------------------------------
// Amounts

// Whether any of spans (each with start and end in one text) shares a character with start ... end.
function dkOverlapsAny(spans, start, end) {
    return spans.some(function (span) { return span.start < end && start < span.end; });
}

function dkRound2(value) {
    return Math.round(value * 100) / 100;
}

// "1.234,56", "1,234.56", "1'234.56", "12.50", "-3,00", "3,00-". A space never groups digits: on receipts
// it stands between a quantity and a price.
function dkAmountsOfLine(line) {
    var result = [];
    var pattern = /(^|[^\d.,])(-\s?)?(\d{1,3}(?:([.,'])\d{3})(?:\4\d{3})*|\d+)\s?([.,])\s?(\d{2})(?![\d])(-)?/g;
    var match;
    while ((match = pattern.exec(line.text)) !== null) {
        var thousands = match[4];
        var decimal = match[5];
        if (thousands !== undefined && thousands === decimal)
            continue;
        var start = match.index + match[1].length;
        var integer = match[3].replace(/[.,']/g, "");
        var value = Number(integer + "." + match[6]);
        if (!isFinite(value))
            continue;
        var negative = match[2] !== undefined || match[7] !== undefined;
        var end = match.index + match[0].length;
        result.push({
            value: negative ? -value : value,
            start: start,
            end: end,
            line: line
        });
    }
    return result;
}

// The words of a line without its numbers, lower case, with the letters text recognition often
// confuses in "total" and "change" put right.
function dkLabelOf(line) {
    return line.text.replace(/-?\d[\d.,' ]*\d/g, " ").toLowerCase()
        .replace(/([a-z])[1!|]([a-z])/g, "$1l$2").replace(/([a-z])0([a-z])/g, "$1o$2")
        .replace(/\b(t[o0a]t[a4][l1i!|]?|tolal|totai|toial|lotal|iotal|otal|ttl|tot)(?![a-z])/g, "total")
        .replace(/\b[a-z]?hange\b/g, "change")
        .replace(/(sub|gross|grand|nett?)(total)/g, "$1 $2")
        .replace(/total(sales|amount|amt|incl|excl|gst|tax|due|qty|items?)/g, "total $1");
}

var DK_GROSS_STRONG = /grand\s*total|jumlah\s*besar|nett\s*(amount|amt)|total\s*after|after\s*(round|adj)|amount\s*to\s*pay|total\s*bill|bill\s*total|payment\s*due|(^|[^x])clusive|round\S*\s*total|total\s*round|total\s*amt\s*round|gesamtbetrag|gesamtsumme|rechnungsbetrag|endbetrag|endsumme|zu\s*zahlen|zahlbetrag|(amount|amt)\s*due|balance\s*due|total\s*due|total\s*amount|(amount|amt)\s*payable|total\s*payable|rounded\s*total|total\s*\(?incl|incl\.?\s*(gst|vat|tax)|inkl\.?\s*(mwst|ust)|brutto|total\s*to\s*pay|total\s*sales|nett?\s*total|total\s*(eur|usd|gbp|chf|rm|myr)|summe\s*(eur|€)/;
var DK_GROSS_WEAK = /total|jumlah|summe|gesamt|betrag|amount|\bsum\b|\bdue\b|payable|bar\s*zahlung/;
// The heading of a tax summary table: its name, or its column titles (an amount or net column and a tax
// column).
var DK_TAX_SUMMARY_HEADING = /(gst|vat|tax|mwst|ust)\s*summary|summary\s*of\s*(gst|vat|tax)|(amount|amt|net|netto)\W*(\(\s*\w+\s*\)\W*)?(tax|gst|vat|mwst|ust)\b/;
// What was handed over, and the change given back (also in Malay: "tunai", "baki").
var DK_CHANGE_WORDS = /change|wechselgeld|r[üu]ckgeld|\bbaki\b/;
var DK_CASH_WORDS = /\bcash\b|\bbar\b|tender|gegeben|\btunai\b/;
var DK_PAYMENT_WORDS = /payment|paid/;
var DK_GROSS_NEGATIVE = /tax summary|sub\s*-?\s*to|\bitems?\b|exclusive|excluding|zwischensumme|netto|\bnet\b|excl|exkl|ohne|\btax\b|\bgst\b|\bvat\b|mwst|\bust\b|steuer|change|wechselgeld|r[üu]ckgeld|\bbaki\b|\bcash\b|\bbar\b|tender|gegeben|\btunai\b|discount|rabatt|round(ing)?\s*adj|rundung|saving|\bqty\b|menge|quantity|unit|price|preis|\btip\b|trinkgeld|deposit|pfand|paid|bezahlt|visa|master|card|karte|ec-|girocard|credit/;

// ---------------------------------------------------------------------------------------------------
// Choosing among candidates: each date and total the rules above find gets features, and a linear score
// with the weights below picks one, for the totals of recognised pages with weights of their own and the
// steps of the stumps below. The weights are fitted to labelled receipts by
// bench/extraction/train_candidate_weights.py, which rewrites the block between the markers; nothing else
// orders candidates.

// The weights the rules gave a total's features before any fit: where the fit starts and what it pulls
// back to, and what picks the total lines a recognised page reads again. Picked by the fitted weights
// below, the lines read again on the receipts a fit learnt from were those the weights it had written
// before ranked first, and the fit and its figures moved with them: the same rules found 174 to 180 of
// the 199 totals held out of the fit, by the weights they had been measured with. Picked by these, the
// same lines are read whatever the fit writes, on the receipts held out as on those it learns from, and
// 180 are found (fixed copies of fitted weights found 179 to 182, but they had seen the receipts held out).
var DK_TOTAL_RULE_WEIGHTS = { aboveCash: -3, cashLessChange: 3, largest: 1, lostDigit: -1, negativeLabel: -5,
                              repeats: 1, strongLabel: 6, taxedTotal: 2, weakLabel: 4 };

// BEGIN CANDIDATE WEIGHTS
var DK_CANDIDATE_WEIGHTS = {
    total: { aboveCash: -2.132, amountsOnLine: -0.433, cashLabel: 0.711, cashLessChange: 2.093, changeLabel: -0.093, currencyOnLine: -0.213, derived: -0.296, labelAbove: 0.608, largePrint: -0.412, largerValues: -0.495, largest: 0.272, lostDigit: -0.939, lostPoint: -0.266, madeNearPrinted: 1.223, negativeLabel: -2.318, negativeWord: 0.389, place: -0.011, repeats: 0.52, roundedPaid: 0.247, roundedStep: 2.19, shareOfLargest: 0.653, strongBelow: -0.347, strongLabel: 3.536, sumOfLinesAbove: 0.823, taxWithRate: -0.146, taxedTotal: 2.273, weakLabel: 2.923 },
    date: { amountOnLine: -0.004, compact: -1.087, dateLabel: 3.0, future: -2.0, largePrint: -0.082, named: -0.076, otherDateLabel: -4.002, place: 0.108, readingsAgree: 1.482, readingsDiffer: 0.295, repaired: -1.505, reread: -2.156, rereadConfidence: 2.264, sameDayElsewhere: 0.644, timeLike: -3.043, timeOnLine: 1.694, twoReadings: 0.457, unsureReading: -0.036 },
    totalRecognised: { aboveCash: -0.231, amountsOnLine: -1.397, cashLabel: 0.195, cashLessChange: 1.279, changeLabel: -0.582, currencyOnLine: 0.184, derived: -1.112, labelAbove: 1.248, largePrint: -0.116, largerValues: -0.466, largest: 0.72, lostDigit: -0.415, lostPoint: -0.551, madeNearPrinted: 2.018, negativeLabel: -1.02, negativeWord: 0.586, place: -0.274, readingsAgree: 0.926, readingsDiffer: -0.668, repeats: 0.477, reread: -2.141, rereadConfidence: -0.117, roundedPaid: 0.146, roundedStep: 3.853, shareOfLargest: -0.058, strongBelow: -1.416, strongLabel: 2.288, sumOfLinesAbove: 2.489, taxWithRate: -0.633, taxedTotal: 2.127, unsureReading: 0.769, weakLabel: 1.41 },
    totalRecognisedStumps: [
        ["largerValues", 2.5, 0.035, -0.141],
        ["largerValues", 0.5, -0.092, 0.056],
        ["largerValues", 2.5, 0.031, -0.129],
        ["largerValues", 0.5, -0.083, 0.051],
        ["shareOfLargest", 0.12357, -0.161, 0.02],
        ["largerValues", 0.5, -0.075, 0.045],
        ["largerValues", 2.5, 0.026, -0.115],
        ["largerValues", 0.5, -0.068, 0.041],
        ["shareOfLargest", 0.12357, -0.148, 0.017],
        ["largerValues", 0.5, -0.061, 0.036],
        ["largerValues", 2.5, 0.022, -0.101],
        ["shareOfLargest", 0.12357, -0.131, 0.014],
        ["largerValues", 0.5, -0.057, 0.034],
        ["shareOfLargest", 0.12357, -0.122, 0.013],
        ["largerValues", 0.5, -0.051, 0.03],
        ["largerValues", 2.5, 0.017, -0.084],
        ["largerValues", 0.5, -0.046, 0.027],
        ["shareOfLargest", 0.12357, -0.111, 0.011],
        ["unsureReading", 0.097408, 0.044, -0.024],
        ["largerValues", 0.5, -0.042, 0.025],
        ["shareOfLargest", 0.12357, -0.104, 0.01],
        ["largerValues", 2.5, 0.013, -0.067],
        ["largerValues", 0.5, -0.039, 0.023],
        ["place", 0.887993, 0.007, -0.124],
        ["unsureReading", 0.097408, 0.038, -0.021],
        ["shareOfLargest", 0.12357, -0.091, 0.008],
        ["largerValues", 0.5, -0.036, 0.021],
        ["aboveCash", 0.5, -0.006, 0.119],
        ["place", 0.887993, 0.006, -0.111],
        ["shareOfLargest", 0.12357, -0.084, 0.008],
        ["largerValues", 0.5, -0.034, 0.02],
        ["unsureReading", 0.097408, 0.034, -0.019],
        ["aboveCash", 0.5, -0.005, 0.11],
        ["unsureReading", 0.240747, -0.017, 0.034],
        ["unsureReading", 0.097408, 0.032, -0.018],
        ["largerValues", 0.5, -0.031, 0.018],
        ["shareOfLargest", 0.12357, -0.081, 0.007],
        ["unsureReading", 0.337392, -0.012, 0.046],
        ["place", 0.887993, 0.005, -0.101],
        ["repeats", 0.5, -0.031, 0.016]
    ]
};
// END CANDIDATE WEIGHTS

function dkScore(weights, features) {
    var score = 0;
    Object.keys(features).forEach(function (name) {
        score += (weights[name] || 0) * features[name];
    });
    return score;
}

// The steps a field's stumps add to its score: each [feature, threshold, step at or below, step above].
function dkStumpsScore(stumps, features) {
    var score = 0;
    (stumps || []).forEach(function (stump) {
        score += (features[stump[0]] || 0) <= stump[1] ? stump[2] : stump[3];
    });
    return score;
}

// The median height of the words of each page, for telling large print from small.
function dkLineHeights(lines) {
    var byPage = {};
    lines.forEach(function (line) {
        line.words.forEach(function (word) {
            if (word.box.h > 0)
                (byPage[line.page] = byPage[line.page] || []).push(word.box.h);
        });
    });
    var medians = {};
    Object.keys(byPage).forEach(function (page) {
        var heights = byPage[page].sort(function (a, b) { return a - b; });
        medians[page] = heights[Math.floor(heights.length / 2)];
    });
    return medians;
}

// What the words of a line say of its print and its reading: its height against the page's median (0
// where the line has no boxes), the mean confidence of its words (1 for a text layer) and its place from
// the top of the document (0) to its end (1).
function dkLineFeatures(line, lines, heights, features) {
    var median = heights[line.page];
    var height = 0;
    var confidence = 0;
    var read = 0;
    line.words.forEach(function (word) {
        height = Math.max(height, word.box.h);
        if (word.cf !== undefined && word.cf !== null) {
            confidence += Number(word.cf) > 1 ? Number(word.cf) / 100 : Number(word.cf);
            ++read;
        }
    });
    features.largePrint = median > 0 && height > 0 ? Math.max(-1, Math.min(2, height / median - 1)) : 0;
    features.unsureReading = read > 0 ? 1 - confidence / read : 0;
    features.place = lines.length > 1 ? line.index / (lines.length - 1) : 0;
    return features;
}

// What the further readings of a candidate's line say of its value (same tells whether a reading gives
// it): the share of them that read it too, whether its line was read again and none read it, whether
// only a further reading gives it, and the best confidence of a reading that gives it. The readings made
// for the date count for a date only (ofDate).
function dkReadingFeatures(candidate, same, features, ofDate) {
    var readings = (candidate.line && candidate.line.readings ? candidate.line.readings : []).filter(
        function (reading) { return ofDate || !reading.forDate; });
    var agreeing = readings.filter(same);
    features.readingsAgree = readings.length > 0 ? agreeing.length / readings.length : 0;
    features.readingsDiffer = readings.length > 0 && agreeing.length === 0 ? 1 : 0;
    features.reread = candidate.reread ? 1 : 0;
    features.rereadConfidence = agreeing.reduce(function (best, r) { return Math.max(best, r.cf); }, 0);
    return features;
}

// Whether the amount is the sum of the last amounts of the lines above it that name no total, tax or
// payment (the items' prices), from the first such line on; two lines at least.
function dkIsSumOfLinesAbove(a, context) {
    if (!a.line)
        return false;
    var sum = 0;
    var count = 0;
    for (var index = 0; index < a.line.index; ++index) {
        var line = context.lines[index];
        if (!line.amounts || line.amounts.length === 0)
            continue;
        var label = context.labels[index];
        if (DK_GROSS_WEAK.test(label) || DK_GROSS_NEGATIVE.test(label) || DK_TAX_WORDS.test(label))
            continue;
        sum += line.amounts[line.amounts.length - 1].value;
        ++count;
    }
    return count >= 2 && Math.abs(sum - a.value) < 0.015;
}

function dkTotalFeatures(a, context) {
    var labels = context.labels;
    var label = a.derived ? "" : labels[a.line.index];
    var strong = DK_GROSS_STRONG.test(label);
    // A tax with its rate is the tax, also where the prices include it ("(Inclusive) GST 6% 33.57"),
    // unless the line names a total as well.
    var taxWithRate = !a.derived && DK_TAX_WORDS.test(label) && /\d\s?%/.test(a.line.text)
        && !/total|amount|\bamt\b|jumlah|payable|\bdue\b|summe|betrag/.test(label);
    var negativeWord = DK_GROSS_NEGATIVE.test(label);
    var cents = Math.round(a.value * 100);
    var features = {
        strongLabel: strong ? 1 : 0,
        weakLabel: !strong && DK_GROSS_WEAK.test(label) ? 1 : 0,
        negativeLabel: negativeWord && (taxWithRate || !(strong && /incl|inkl|brutto|nett?\s*total|nett\s*am|after|round/.test(label)
                                                           && !/excl|exclusive|excluding/.test(label))) ? 1 : 0,
        negativeWord: negativeWord ? 1 : 0,
        taxWithRate: taxWithRate ? 1 : 0,
        changeLabel: DK_CHANGE_WORDS.test(label) ? 1 : 0,
        cashLabel: DK_CASH_WORDS.test(label) || DK_PAYMENT_WORDS.test(label) ? 1 : 0,
        largest: Math.abs(a.value - context.largest) < 0.005 ? 1 : 0,
        shareOfLargest: context.largestCandidate > 0 ? a.value / context.largestCandidate : 0,
        lostDigit: a.lostDigit && !a.lostPoint ? 1 : 0,
        lostPoint: a.lostPoint ? 1 : 0,
        derived: a.derived ? 1 : 0,
        roundedPaid: a.roundedPaid ? 1 : 0,
        // The total of a receipt stands more than once (total, rounded total, the cash handed over).
        repeats: Math.min(2, (context.counts[cents] || 0) - (a.derived || a.lostDigit || a.reread ? 0 : 1)),
        cashLessChange: 0,
        taxedTotal: context.taxedTotals.some(function (total) { return Math.abs(total - a.value) < 0.015; }) ? 1 : 0,
        // No total is more than the cash handed over when change was given.
        aboveCash: context.changeLike.some(function (change) { return change > 0; })
            && context.cashLike.some(function (cash) { return a.value > cash + 0.005; }) ? 1 : 0,
        labelAbove: !a.derived && label.length > 0 && !/[a-zäöü]{2}/.test(dkLabelOf(a.line)) ? 1 : 0,
        amountsOnLine: a.line && a.line.amounts ? Math.min(3, a.line.amounts.length) : 0,
        currencyOnLine: a.line && /\brm\b|\$|€|\beur\b|\busd\b|\bmyr\b/i.test(a.line.text) ? 1 : 0,
        // A receipt with a rounding line is paid in steps of 0.05.
        roundedStep: context.rounding && cents % 5 === 0 ? 1 : 0,
        // A later total line is mostly the one after rounding or adjustments.
        strongBelow: a.line && context.lastStrongLine > a.line.index ? 1 : 0,
        largerValues: Math.min(3, context.values.filter(function (v) { return v > a.value + 0.005; }).length),
        sumOfLinesAbove: dkIsSumOfLinesAbove(a, context) ? 1 : 0,
        // A total the receipt's parts make that a total's or payment's line reads one digit apart: that
        // line misread (how many such lines).
        madeNearPrinted: 0
    };
    context.cashLike.forEach(function (cash) {
        context.changeLike.forEach(function (change) {
            if (Math.abs(cash - change - a.value) < 0.005)
                features.cashLessChange += 1;
        });
    });
    if (features.taxedTotal > 0 || features.cashLessChange > 0) {
        features.madeNearPrinted = Math.min(1, context.totalLineValues.filter(function (value) {
            return dkOneDigitApart(value, a.value);
        }).length);
    }
    if (a.line)
        dkLineFeatures(a.line, context.lines, context.heights, features);
    if (!a.derived) {
        dkReadingFeatures(a, function (reading) {
            return reading.amounts.some(function (value) { return Math.abs(value - a.value) < 0.005; });
        }, features);
    }
    return features;
}

function dkDateFeatures(d, dates, lines, heights, todayNumber) {
    var label = d.line.text.toLowerCase();
    var year = Math.floor(d.day / 10000);
    var sameDay = dates.filter(function (other) { return other !== d && other.day === d.day; }).length;
    var features = {
        dateLabel: /da[tl](e|um)|issued|ausgestellt|invoice\s*date|tarikh/.test(label) ? 1 : 0,
        otherDateLabel: /f[äa]llig|\bdue\b|\bbis\b|until|valid|expir|g[üu]ltig|zahlbar|payable|geburt|birth|period|zeitraum|lieferdatum|delivery|leistungs|from|vom/.test(label) ? 1 : 0,
        timeOnLine: /\d{1,2}:\d{2}/.test(d.line.text) ? 1 : 0,
        repaired: d.merged || d.repaired ? 1 : 0,
        compact: d.compact ? 1 : 0,
        timeLike: d.timeLike ? 1 : 0,
        future: d.day > todayNumber + 1 ? 1 : 0,
        named: d.kind === "named" ? 1 : 0,
        iso: d.kind === "iso" ? 1 : 0,
        twoReadings: d.kind === "numeric" && d.dmy !== null && d.mdy !== null && d.dmy !== d.mdy ? 1 : 0,
        sameDayElsewhere: Math.min(2, sameDay),
        beforeTheCentury: year < 2000 ? 1 : 0,
        amountOnLine: d.line.amounts && d.line.amounts.length > 0 ? 1 : 0
    };
    dkReadingFeatures(d, function (reading) {
        return reading.dates.some(function (other) { return other.day === d.day; });
    }, features, true);
    return dkLineFeatures(d.line, lines, heights, features);
}

function dkGross(lines, heights, amounts, taxInfo, weights, report) {
    if (amounts.length === 0)
        return null;
    // A line of amounts alone takes its label from the lines without amounts above it, the last two
    // (text recognition often leaves a line of smudges between a label and its amount).
    var waiting = [];
    var inTaxSummary = false;
    var taxAbove = false;
    var labels = lines.map(function (line) {
        var label = dkLabelOf(line);
        // A net amount printed below the tax is what is left to pay, as a "nett amount" is; above the tax
        // it is the amount before it.
        if (taxAbove && /\bnet\s*(amount|amt)\b/.test(label))
            label = label.replace(/\bnet\s*(amount|amt)\b/, "nett amount");
        if (line.amounts.length > 0 && DK_TAX_WORDS.test(label) && !inTaxSummary)
            taxAbove = true;
        var own = /[a-zäöü]{2}/.test(label) ? label : "";
        var lineAmounts = line.amounts.length;
        var used = own.length > 0 ? own : waiting.join(" ");
        waiting = lineAmounts === 0 && own.length > 0 ? waiting.concat([own]).slice(-2) : [];
        // Below the heading of a tax summary ("GST Summary", "Amount Tax", "Netto MwSt") the rows are
        // its columns: their "total" row sums the nets and taxes, it is not what was paid.
        if (lineAmounts === 0 && DK_TAX_SUMMARY_HEADING.test(label))
            inTaxSummary = true;
        return inTaxSummary && lineAmounts > 1 ? used + " tax summary" : used;
    });
    var cashLike = [];
    var changeLike = [];
    amounts.forEach(function (a) {
        var label = labels[a.line.index];
        // "Cash change" is the change given in cash.
        if (DK_CHANGE_WORDS.test(label))
            changeLike.push(a.value);
        else if (DK_CASH_WORDS.test(label) || DK_PAYMENT_WORDS.test(label))
            cashLike.push(a.value);
    });
    var counts = {};
    amounts.forEach(function (a) {
        var cents = Math.round(a.value * 100);
        counts[cents] = (counts[cents] || 0) + 1;
    });
    var largest = 0;
    amounts.forEach(function (a) {
        var label = labels[a.line.index];
        if (!DK_CHANGE_WORDS.test(label) && !DK_CASH_WORDS.test(label))
            largest = Math.max(largest, a.value);
    });
    // What was handed over less the change is the total, also when the total itself was misread (an
    // amount that stands only on the cash line, as when no change was given, is no total of its own).
    var candidates = amounts.slice();
    function printedOutsidePayment(value) {
        return amounts.some(function (a) {
            var label = labels[a.line.index];
            return Math.abs(a.value - value) < 0.005 && !DK_CHANGE_WORDS.test(label) && !DK_CASH_WORDS.test(label)
                && !DK_PAYMENT_WORDS.test(label);
        });
    }
    cashLike.forEach(function (cash) {
        changeLike.forEach(function (change) {
            var paid = dkRound2(cash - change);
            if (change >= 0 && paid > 0 && !printedOutsidePayment(paid))
                candidates.push({ value: paid, derived: true });
        });
    });
    // The nets of a tax summary, or a subtotal without tax, with the tax (and the rounding where the
    // receipt has one) make the total, also where no printed amount is that sum.
    // Null where the receipt has no rounding line.
    var adjustments = dkRoundingAdjustments(lines, labels);
    var roundingAdjustments = adjustments || [];
    var taxedTotals = dkTaxedTotals(lines, amounts, labels, taxInfo, roundingAdjustments);
    taxedTotals.forEach(function (total) {
        if (!amounts.some(function (a) { return Math.abs(a.value - total) < 0.005; })
            && !candidates.some(function (a) { return a.derived && Math.abs(a.value - total) < 0.005; }))
            candidates.push({ value: total, derived: true });
    });
    var madeTotals = taxedTotals.slice();
    cashLike.forEach(function (cash) {
        changeLike.forEach(function (change) {
            if (change >= 0 && cash - change > 0)
                madeTotals.push(dkRound2(cash - change));
        });
    });
    Array.prototype.push.apply(candidates, dkTotalsMissingTheirLastDigit(lines, labels, madeTotals,
                                                                         roundingAdjustments.length > 0));
    Array.prototype.push.apply(candidates, dkTotalsMissingTheirPoint(lines, labels));
    // Where cash is paid in steps of 0.05 (a receipt with a rounding line), each amount's rounded value
    // may be what was paid: a candidate of its own.
    candidates.slice().forEach(function (a) {
        if (a.value <= 0)
            return;
        var paid = dkRoundedPaid(a, adjustments);
        if (paid !== a && !candidates.some(function (c) { return Math.abs(c.value - paid.value) < 0.005; }))
            candidates.push({ value: paid.value, derived: true, roundedPaid: true, line: a.line, start: a.start,
                              end: a.end });
    });
    var largestCandidate = 0;
    candidates.forEach(function (a) { largestCandidate = Math.max(largestCandidate, a.value); });
    var values = [];
    candidates.forEach(function (a) {
        if (values.indexOf(dkRound2(a.value)) < 0)
            values.push(dkRound2(a.value));
    });
    var context = {
        labels: labels, lines: lines, largest: largest, largestCandidate: largestCandidate, counts: counts,
        cashLike: cashLike, changeLike: changeLike, taxedTotals: taxedTotals, heights: heights, values: values,
        rounding: labels.some(function (label) { return /round|rundung/.test(label); }),
        lastStrongLine: Math.max.apply(null, [-1].concat(candidates.filter(function (a) {
            return !a.derived && DK_GROSS_STRONG.test(labels[a.line.index]);
        }).map(function (a) { return a.line.index; })))
    };
    // An amount that only a further reading of its line gives is a candidate of that line.
    lines.forEach(function (line) {
        (line.readings || []).forEach(function (reading) {
            reading.amounts.forEach(function (value) {
                if (!candidates.some(function (c) { return c.line === line && Math.abs(c.value - value) < 0.005; }))
                    candidates.push({ value: value, line: line, start: -1, end: -1, reread: true });
            });
        });
    });
    // The amounts read on the lines that name a total, also by their further readings.
    context.totalLineValues = candidates.filter(function (a) {
        return !a.derived && (DK_GROSS_WEAK.test(labels[a.line.index]) || DK_GROSS_STRONG.test(labels[a.line.index]));
    }).map(function (a) { return a.value; });
    var best = null;
    candidates.forEach(function (a) {
        if (a.value <= 0)
            return;
        var features = dkTotalFeatures(a, context);
        var score = dkScore(weights.linear, features) + dkStumpsScore(weights.stumps, features);
        if (report)
            report.push({ value: dkRound2(a.value), features: features, score: score, box: dkLineBox(a.line) });
        if (best === null || score > best.score || (score === best.score && a.value > best.amount.value))
            best = { score: score, amount: a };
    });
    if (best === null)
        return null;
    // The cash handed over is the total where no change was given back, or none that could be read.
    var exactCash = changeLike.every(function (change) { return Math.abs(change) < 0.005; }) ? cashLike : [];
    var repaired = dkRepairedTotal(best.amount, counts, taxedTotals, exactCash, adjustments !== null);
    if (repaired !== null)
        return repaired;
    return best.amount;
}

// Whether a line's label names a total: strongly, or weakly with nothing that names another amount.
function dkNamesATotal(label) {
    return DK_GROSS_STRONG.test(label) || (DK_GROSS_WEAK.test(label) && !DK_GROSS_NEGATIVE.test(label));
}

// The totals of total lines whose last cent digit text recognition lost ("TOTAL 343.9", "Total RM 30.9)"):
// the total the receipt's own parts make (madeTotals) that only that digit sets apart, where there is
// exactly one, else the amount with a 0, the digit most often lost. Each marked lostDigit. A receipt
// whose rounding line holds an adjustment (rounded) is paid in steps of 0.05.
function dkTotalsMissingTheirLastDigit(lines, labels, madeTotals, rounded) {
    var result = [];
    lines.forEach(function (line, index) {
        if (!dkNamesATotal(labels[index]))
            return;
        var pattern = /(^|[^\d.,])(\d{1,6})[.,](\d)(?![\d.,]?\d)(?!\s?%)/g;
        var match;
        while ((match = pattern.exec(line.text)) !== null) {
            var start = match.index + match[1].length;
            var end = match.index + match[0].length;
            if (dkOverlapsAny(line.amounts, start, end))
                continue;
            var tenths = Number(match[2] + "." + match[3]);
            var completed = [];
            madeTotals.forEach(function (total) {
                var apart = dkRound2(total - tenths);
                var step = Math.abs(total * 20 - Math.round(total * 20)) < 0.001;
                if (apart >= 0 && apart < 0.095 && (step || !rounded) && completed.indexOf(total) < 0)
                    completed.push(total);
            });
            result.push({ value: completed.length === 1 ? completed[0] : tenths, start: start, end: end,
                          line: line, lostDigit: true });
        }
    });
    return result;
}

// The totals of total lines whose decimal point text recognition read as a space ("GRAND TOTAL 10 00") or
// lost ("Total RM 3145"): the last number of the line, marked lostDigit as those above are.
function dkTotalsMissingTheirPoint(lines, labels) {
    var result = [];
    lines.forEach(function (line, index) {
        if (!dkNamesATotal(labels[index]))
            return;
        var match = /(^|[^\d.,])(\d{1,6})( ?)(\d{2})[^\w.,%]*$/.exec(line.text);
        if (match === null)
            return;
        var start = match.index + match[1].length;
        var end = start + match[2].length + match[3].length + match[4].length;
        if (dkOverlapsAny(line.amounts, start, end))
            return;
        result.push({ value: Number(match[2] + "." + match[4]), start: start, end: end, line: line,
                      lostDigit: true, lostPoint: true });
    });
    return result;
}

// Whether two amounts differ in exactly one digit, one that text recognition reads for the other.
function dkOneDigitApart(a, b) {
    var x = Math.abs(a).toFixed(2);
    var y = Math.abs(b).toFixed(2);
    if (x.length !== y.length)
        return false;
    var at = -1;
    for (var i = 0; i < x.length; ++i) {
        if (x[i] === y[i])
            continue;
        if (at >= 0)
            return false;
        at = i;
    }
    return at >= 0 && ((DK_DIGIT_CONFUSIONS[x[at]] || "").indexOf(y[at]) >= 0
                       || (DK_DIGIT_CONFUSIONS[y[at]] || "").indexOf(x[at]) >= 0);
}

// A printed total that stands only once and is none of the totals the receipt's own parts make (the
// nets with the tax; the cash handed over where no change was given) but one misread digit away from
// exactly one of them is that total misread: that total, where the printed one stands. Null otherwise.
// On a receipt with a rounding line only totals in steps of 0.05 are paid.
function dkRepairedTotal(amount, counts, taxedTotals, exactCash, rounded) {
    if (amount.derived || (counts[Math.round(amount.value * 100)] || 0) > 1)
        return null;
    var made = (rounded ? taxedTotals.map(function (total) { return dkRound2(Math.round(total * 20) / 20); })
                        : taxedTotals).concat(exactCash);
    if (made.concat(taxedTotals).some(function (total) { return Math.abs(total - amount.value) < 0.015; }))
        return null;
    var apart = [];
    made.forEach(function (total) {
        if (dkOneDigitApart(amount.value, total) && apart.indexOf(total) < 0)
            apart.push(total);
    });
    if (apart.length !== 1)
        return null;
    return { value: apart[0], derived: true, line: amount.line, start: amount.start, end: amount.end };
}

var DK_SERVICE_CHARGE = /serv(ice|\.)?\s*(charge|chg|chrg)|\bsvc\b|\bs\/c\b/;
var DK_BEFORE_TAX = /sub\s*-?\s*total|excl|exkl|exclusive|excluding|netto|\bnet\b|zwischensumme/;

// The totals that the amounts before tax make with the tax: the nets of a tax summary together, or each
// subtotal without tax, plus the tax, with each rounding adjustment and without.
function dkTaxedTotals(lines, amounts, labels, taxInfo, roundingAdjustments) {
    if (!taxInfo || !(taxInfo.total > 0))
        return [];
    var bases = [];
    if (taxInfo.nets.length > 0) {
        var net = 0;
        taxInfo.nets.forEach(function (n) { net += n; });
        bases.push(net);
    } else {
        // Only without a summary's nets: a subtotal may hold a service charge or a discount that the
        // nets have already settled.
        amounts.forEach(function (a) {
            var label = labels[a.line.index];
            if (a.value > taxInfo.total && DK_BEFORE_TAX.test(label) && !/incl|inkl|tax summary/.test(label))
                bases.push(a.value);
        });
        // A subtotal whose point text recognition lost ("Total Sales (Excluding GST) 5142"), on a receipt
        // that prints its other amounts with cents.
        lines.forEach(function (line, index) {
            var label = labels[index];
            var lost = /(^|[^\d.,])(\d{1,5})(\d{2})[^\w.,%]*$/.exec(line.text);
            if (lost === null || line.amounts.length > 0 || amounts.length < 2 || !DK_BEFORE_TAX.test(label)
                || /incl|inkl|tax summary|\bqty\b|\bitems?\b/.test(label))
                return;
            var value = Number(lost[2] + "." + lost[3]);
            if (value > taxInfo.total)
                bases.push(value);
        });
    }
    // A service charge stands between the subtotal and the tax, and the tax is charged on it as well.
    var charges = [0];
    if (taxInfo.nets.length === 0) {
        amounts.forEach(function (a) {
            var label = labels[a.line.index];
            if (DK_SERVICE_CHARGE.test(label) && !/tax summary/.test(label) && a.value > 0
                && a === a.line.amounts[a.line.amounts.length - 1])
                charges.push(a.value);
        });
    }
    var totals = [];
    bases.forEach(function (base) {
        charges.forEach(function (charge) {
            // A service charge is a small share of what it is charged on (10 % mostly).
            if (charge > 0.3 * base)
                return;
            var taxed = dkRound2(base + charge + taxInfo.total);
            roundingAdjustments.forEach(function (adjustment) { totals.push(dkRound2(taxed + adjustment)); });
            totals.push(taxed);
        });
    });
    return totals;
}

// The adjustments (a few cents) of a receipt's rounding lines; null when it has no rounding line.
function dkRoundingAdjustments(lines, labels) {
    var rounding = false;
    var adjustments = [];
    lines.forEach(function (line, index) {
        if (!/\bround(ing|ed)?\b|rundung/.test(labels[index]))
            return;
        rounding = true;
        line.amounts.forEach(function (a) {
            if (Math.abs(a.value) < 0.05 && Math.abs(a.value) > 0.005)
                adjustments.push(a.value);
        });
    });
    return rounding ? adjustments : null;
}

// A receipt with a rounding line (an adjustment of a few cents) is paid in steps of 0.05: a total that is
// not such a step is the one before rounding (or misread in its last digit), and the paid one is the
// total with the adjustment where that gives a step, else the nearest step (also when the adjustment
// itself was not read). adjustments: those of dkRoundingAdjustments, null without a rounding line.
function dkRoundedPaid(amount, adjustments) {
    var steps = amount.value * 20;
    if (Math.abs(steps - Math.round(steps)) < 0.001)
        return amount;
    if (adjustments === null)
        return amount;
    var adjusted = adjustments.length > 0 ? dkRound2(amount.value + adjustments[0]) : amount.value;
    var paid = Math.abs(adjusted * 20 - Math.round(adjusted * 20)) < 0.001 ? adjusted : dkRound2(Math.round(steps) / 20);
    return { value: paid, derived: true, line: amount.line, start: amount.start, end: amount.end };
}

// ---------------------------------------------------------------------------------------------------
// Taxes

var DK_TAX_WORDS = /mwst|mehrwertsteuer|umsatzsteuer|\bust\b|\bvat\b|\bgst\b|\btax\b|\bsst\b|steuer|\btva\b|\biva\b/;

var DK_DEFAULT_RATES = [0, 2.5, 5, 6, 7, 7.7, 8, 8.1, 9, 10, 12, 13, 15, 16, 17, 19, 20, 21, 22, 23, 24, 25];

function dkKnownRate(rate, taxRates) {
    var known = (taxRates && taxRates.length > 0) ? taxRates : DK_DEFAULT_RATES;
    for (var i = 0; i < known.length; ++i) {
        if (Math.abs(Number(known[i]) - rate) < 0.05)
            return Number(known[i]);
    }
    return null;
}

// A row of a tax summary that prints its rate as a plain number ("SR 6.00 144.68 8.68"): a known rate,
// a net and the tax that is the rate of the net, in that order. Takes the tax and the net into byRate,
// order and nets and answers true where the row is one.
function dkSummaryRow(lineAmounts, taxRates, byRate, order, nets) {
    for (var i = 0; i + 2 < lineAmounts.length; ++i) {
        var rate = dkKnownRate(lineAmounts[i].value, taxRates);
        var net = lineAmounts[i + 1].value;
        var tax = lineAmounts[i + 2].value;
        if (rate === null || rate <= 0 || Math.abs(net * rate / 100 - tax) >= 0.015)
            continue;
        if (byRate[String(rate)] === undefined) {
            byRate[String(rate)] = tax;
            order.push(rate);
            nets.push(net);
        }
        return true;
    }
    return false;
}

// A row of a tax summary whose rate was lost or misread ("SR 68 106.10 6.37", "RB 70.75 4.25"): a tax code
// (one short word) before a net and its tax, the tax a known rate of the net. Takes them as dkSummaryRow
// does.
function dkCodedSummaryRow(line, lineAmounts, taxRates, byRate, order, nets) {
    if (lineAmounts.length < 2 || !/^[a-z]{1,3}$/i.test(line.text.replace(/[^a-z]+/gi, " ").trim()))
        return false;
    var net = lineAmounts[lineAmounts.length - 2].value;
    var tax = lineAmounts[lineAmounts.length - 1].value;
    var known = (taxRates && taxRates.length > 0) ? taxRates.map(Number) : DK_DEFAULT_RATES;
    var rate = null;
    known.forEach(function (r) {
        if (rate === null && r > 0 && net >= 1 && tax >= 0.05 && Math.abs(net * r / 100 - tax) < 0.015)
            rate = r;
    });
    if (rate === null)
        return false;
    if (byRate[String(rate)] === undefined) {
        byRate[String(rate)] = tax;
        order.push(rate);
        nets.push(net);
    }
    return true;
}

function dkTaxes(lines, amounts, taxRates) {
    var byRate = {};
    var order = [];
    var unrated = [];
    var nets = [];
    lines.forEach(function (line) {
        var label = line.text.toLowerCase();
        var lineAmounts = line.amounts.filter(function (a) { return a.value > 0; });
        var rateMatch = /(\d{1,2}(?:[.,]\d{1,2})?)\s?%/.exec(line.text);
        var hasWord = DK_TAX_WORDS.test(label);
        if (rateMatch === null && (dkSummaryRow(lineAmounts, taxRates, byRate, order, nets)
                                   || dkCodedSummaryRow(line, lineAmounts, taxRates, byRate, order, nets)))
            return;
        if (!hasWord && rateMatch === null)
            return;
        if (/excl|exkl|ohne|netto\b|\bnet\b|sub\s*-?\s*total|zwischensumme/.test(label) && rateMatch === null)
            return;
        if (/incl|inkl|total\s*sales|gesamt|summe|brutto/.test(label) && rateMatch === null)
            return;
        if (lineAmounts.length === 0)
            return;
        if (rateMatch !== null) {
            var printedRate = Number(rateMatch[1].replace(",", "."));
            var rate = dkKnownRate(printedRate, taxRates);
            if (rate === null && hasWord && printedRate > 0 && printedRate < 30)
                rate = printedRate;
            if (rate === null || (!hasWord && lineAmounts.length < 2))
                return;
            var values = lineAmounts.filter(function (a) {
                return !(a.start <= rateMatch.index && a.end >= rateMatch.index);
            }).map(function (a) { return a.value; });
            var tax = null;
            values.forEach(function (t) {
                values.forEach(function (base) {
                    if (tax !== null || base === t)
                        return;
                    if (Math.abs(base * rate / 100 - t) < 0.015) {
                        tax = t;
                        nets.push(base);
                    } else if (Math.abs(base * rate / (100 + rate) - t) < 0.015) {
                        tax = t;
                        nets.push(dkRound2(base - t));
                    }
                });
            });
            if (tax === null && values.length === 1 && hasWord)
                tax = values[0];
            if (tax === null)
                return;
            var key = String(rate);
            if (byRate[key] === undefined) {
                byRate[key] = tax;
                order.push(rate);
            }
        } else if (hasWord && lineAmounts.length >= 1) {
            unrated.push(lineAmounts[lineAmounts.length - 1].value);
        }
    });
    var taxes = order.map(function (rate) { return [rate, byRate[String(rate)]]; });
    if (taxes.length === 0 && unrated.length > 0)
        return { taxes: [], total: unrated[0], nets: nets };
    if (taxes.length === 0)
        return null;
    var total = 0;
    taxes.forEach(function (pair) { total += pair[1]; });
    return { taxes: taxes, total: dkRound2(total), nets: nets };
}

// ---------------------------------------------------------------------------------------------------
// Dates

function dkFullYear(year, digits) {
    if (digits > 2)
        return year;
    var current = new Date().getFullYear() % 100;
    return year <= current + 1 ? 2000 + year : 1900 + year;
}

// Digits text recognition reads for another in print of receipts: a year out of range ("2078", "2098"
// for 2018) is tried with one such digit put right.
var DK_DIGIT_CONFUSIONS = { "0": "869", "1": "74", "2": "7", "3": "8", "4": "1", "5": "6", "6": "508",
                            "7": "12", "8": "036", "9": "10" };

// The year a printed year stands for ({value, repaired}): two digits in the current century unless that
// is more than a year ahead; four digits as printed, or with one confused digit put right where the printed
// year cannot be (before 1990 or more than a year ahead), the latest such year up to this one.
function dkYearOf(text) {
    if (text.length <= 2)
        return { value: dkFullYear(Number(text), text.length), repaired: false };
    var printed = Number(text);
    var current = new Date().getFullYear();
    if (printed >= 1990 && printed <= current + 1)
        return { value: printed, repaired: false };
    var best = null;
    for (var i = 0; i < text.length; ++i) {
        var others = DK_DIGIT_CONFUSIONS[text[i]] || "";
        for (var j = 0; j < others.length; ++j) {
            var year = Number(text.slice(0, i) + others[j] + text.slice(i + 1));
            if (year >= 1990 && year <= current && (best === null || year > best))
                best = year;
        }
    }
    return best === null ? { value: printed, repaired: false } : { value: best, repaired: true };
}

function dkValidDay(year, month, day) {
    if (month < 1 || month > 12 || day < 1 || year < 1990 || year > new Date().getFullYear() + 2)
        return null;
    var last = new Date(year, month, 0).getDate();
    if (day > last)
        return null;
    return year * 10000 + month * 100 + day;
}

// The last number of a date and whether a time's minutes follow it directly: the number's own digits
// (lengths, the ones it may have), or null. With a time after it, the digits beyond are the time's hour
// (at most 23); a plausible four-digit year is kept whole, as "2018:45" holds no hour.
function dkSplitTime(run, timeFollows, lengths) {
    if (run.indexOf(" ") >= 0)
        return lengths.indexOf(4) >= 0 ? run.replace(" ", "") : null;
    if (!timeFollows)
        return lengths.indexOf(run.length) >= 0 ? run : null;
    if (run.length === 4 && lengths.indexOf(4) >= 0 && /^(19|20)\d{2}$/.test(run)
        && dkYearOf(run).value === Number(run) && !dkYearOf(run).repaired)
        return run;
    for (var i = 0; i < lengths.length; ++i) {
        var hour = run.slice(lengths[i]);
        if (hour.length >= 1 && hour.length <= 2 && Number(hour) <= 23)
            return run.slice(0, lengths[i]);
    }
    return null;
}

// Calls read with each match of a global pattern that starts with a group of what stands before, and
// collects what it answers. A match that gives nothing is tried again one character on, so that a
// number it swallowed may begin the next ("#19- 18/01/2018"); one that answers resumeAt is tried again
// from there as well, its own answer kept.
function dkEachMatch(pattern, text, read, into) {
    var match;
    pattern.lastIndex = 0;
    while ((match = pattern.exec(text)) !== null) {
        var found = read(match);
        if (found === null) {
            pattern.lastIndex = match.index + match[1].length + 1;
        } else {
            if (found.resumeAt !== undefined) {
                pattern.lastIndex = found.resumeAt;
                delete found.resumeAt;
            }
            into.push(found);
        }
    }
}

// The start and end of a date matched with its last number as a run of digits (group runGroup, the
// time's minutes in the next group), of which its own digits are the first `digits`.
function dkDateSpan(match, runGroup, digits) {
    var time = match[runGroup + 1];
    var tail = match.index + match[0].length - (time === undefined ? 0 : time.length);
    var run = match[runGroup].replace(" ", "");
    return { start: match.index + match[1].length, end: tail - (run.length - digits.length) };
}

// Letters that text recognition reads for digits, put right where they stand among a date's digits and
// separators ("25/l2/2O18"); each stays one character, so positions hold.
var DK_DIGIT_LETTERS = { o: "0", O: "0", D: "0", Q: "0", l: "1", I: "1", i: "1", "|": "1", "!": "1", S: "5",
                         s: "5", B: "8", Z: "2", z: "2" };

function dkDigitised(text) {
    return text.replace(/[oODQlIi|!SsBZz]/g, function (letter, at) {
        var before = text.charAt(at - 1);
        var after = text.charAt(at + 1);
        var near = /[\d./-]/;
        return near.test(before) && near.test(after) && (/\d/.test(before) || /\d/.test(after))
            ? DK_DIGIT_LETTERS[letter] : letter;
    });
}

// Every date of a line: {day (yyyymmdd), start, end, kind, and for numeric dates dmy and mdy}. A date's
// end leaves out a time run together with it. Dates that stand only once letters read for digits are put
// right count as repaired.
function dkDatesOfLine(line) {
    var dates = dkDatesOfText(line.text);
    var digitised = dkDigitised(line.text);
    if (digitised !== line.text) {
        dkDatesOfText(digitised).forEach(function (d) {
            if (!dkOverlapsAny(dates, d.start, d.end)) {
                d.repaired = true;
                dates.push(d);
            }
        });
    }
    return dates;
}

// A numeric date of match with day and month first and second (either first) that lost a separator, in
// year; less sure a date than one printed whole. Null where neither order gives a day.
function dkDateWithoutASeparator(match, first, second, year) {
    var dmy = dkValidDay(year, Number(second), Number(first));
    var mdy = dkValidDay(year, Number(first), Number(second));
    if (dmy === null && mdy === null)
        return null;
    return { dmy: dmy, mdy: mdy, start: match.index + match[1].length, end: match.index + match[0].length,
             kind: "numeric", merged: true };
}

// A numeric date of match whose day and month (groups 2 and 3, either first) lost the separator between
// them, in year.
function dkDateWithoutItsFirstSeparator(match, year) {
    return dkDateWithoutASeparator(match, match[2], match[3], year);
}

function dkDatesOfText(text) {
    var result = [];
    dkEachMatch(DK_ISO_DATE, text, function (match) {
        var digits = dkSplitTime(match[6], match[7] !== undefined, [2, 1]);
        if (digits === null || match[3] !== match[5])
            return null;
        var year = dkYearOf(match[2]);
        var day = dkValidDay(year.value, Number(match[4]), Number(digits));
        if (day === null)
            return null;
        var span = dkDateSpan(match, 6, digits);
        return { day: day, start: span.start, end: span.end, kind: "iso", repaired: year.repaired };
    }, result);
    dkEachMatch(DK_NUMERIC_DATE, text, function (match) {
        var digits = dkSplitTime(match[6], match[7] !== undefined, [4, 2]);
        if (digits === null)
            return null;
        var year = dkYearOf(digits);
        var dmy = dkValidDay(year.value, Number(match[4]), Number(match[2]));
        var mdy = dkValidDay(year.value, Number(match[2]), Number(match[4]));
        if (dmy === null && mdy === null)
            return null;
        var span = dkDateSpan(match, 6, digits);
        // Receipts print times with dots too ("12.17.26"): such a triple that reads only month first is
        // far more often a time than a date.
        var timeLike = dmy === null && match[3] === "." && match[5] === "." && digits.length === 2
            && Number(match[2]) <= 23 && Number(match[4]) <= 59 && Number(digits) <= 59;
        // Two different separators are mostly one of them misread, so less sure a date; or the first
        // ends a number before the date ("#12- 06/03/2018"), whose own date the scan then looks for from
        // its second number on.
        var mixed = match[3] !== match[5];
        var second = match.index + match[0].indexOf(match[4], match[1].length + match[2].length + 1);
        var date = { dmy: dmy, mdy: mdy, start: span.start, end: span.end, kind: "numeric", separator: match[3],
                     repaired: year.repaired || mixed, timeLike: timeLike };
        if (mixed)
            date.resumeAt = second - 1;
        return date;
    }, result);
    // A date whose first separator was lost: "2512/2018".
    dkEachMatch(/(^|[^\d.,])(\d{2})(\d{2})([./-])((?:19|20)\d{2})(?![\d])/g, text, function (match) {
        return dkDateWithoutItsFirstSeparator(match, Number(match[5]));
    }, result);
    // A date whose second separator was lost: "27/032018", a four-digit year run into the month.
    dkEachMatch(/(^|[^\d.,])(\d{1,2})([./-])(\d{2})((?:19|20)\d{2})(?![\d])/g, text, function (match) {
        if (dkOverlapsAny(result, match.index, match.index + match[0].length))
            return null;
        return dkDateWithoutASeparator(match, match[2], match[4], Number(match[5]));
    }, result);
    // A date printed or read without separators, day, month and a four-digit year in eight digits
    // ("27032018"), or year first ("20180327").
    dkEachMatch(/(^|[^\d.,:\/-])(\d{8})(?![\d.,:\/-])/g, text, function (match) {
        var run = match[2];
        var yearFirst = dkValidDay(Number(run.slice(0, 4)), Number(run.slice(4, 6)), Number(run.slice(6)));
        if (yearFirst !== null && /^(19|20)/.test(run))
            return { day: yearFirst, start: match.index + match[1].length, end: match.index + match[0].length,
                     kind: "iso", compact: true };
        if (!/(19|20)\d{2}$/.test(run))
            return null;
        var date = dkDateWithoutASeparator(match, run.slice(0, 2), run.slice(2, 4), Number(run.slice(4)));
        if (date !== null)
            date.compact = true;
        return date;
    }, result);
    // A date whose first separator, faint in dot-matrix print, was read as a space: "05 02-18". Only with
    // two digits for the day and the month, and a dash or slash after them (a point would make it a
    // quantity and a price, "2 12.50").
    dkEachMatch(/(^|[^\d.,])(\d{2}) (\d{2})([/-])(\d{2}|(?:19|20)\d{2})(?![\d.,/-])/g, text, function (match) {
        if (dkOverlapsAny(result, match.index, match.index + match[0].length))
            return null;
        return dkDateWithoutItsFirstSeparator(match, dkYearOf(match[5]).value);
    }, result);
    // Month names: the day before the month, or after it.
    [[DK_NAMED_DATE, 3, 2], [DK_MONTH_FIRST_DATE, 2, 3]].forEach(function (form) {
        dkEachMatch(form[0], text.toLowerCase(), function (match) {
            var digits = dkSplitTime(match[4], match[5] !== undefined, [4, 2]);
            if (digits === null)
                return null;
            var year = dkYearOf(digits);
            var day = dkValidDay(year.value, DK_MONTHS[match[form[1]]], Number(match[form[2]]));
            if (day === null)
                return null;
            var span = dkDateSpan(match, 4, digits);
            return { day: day, start: span.start, end: span.end, kind: "named", repaired: year.repaired };
        }, result);
    });
    return result;
}

// Numeric dates read as month first when another date of the document can only be read so (a time
// printed with dots is no such date), or when the settings say so and no date of the document can only be
// read day first. The dates of further readings (alsoSettled) are read in the same order.
function dkSettleDates(dates, preferMDY, alsoSettled) {
    var onlyMDY = dates.some(function (d) { return d.kind === "numeric" && d.dmy === null && !d.timeLike; });
    var onlyDMY = dates.some(function (d) { return d.kind === "numeric" && d.mdy === null; });
    var mdyFirst = preferMDY ? !onlyDMY || onlyMDY : onlyMDY && !onlyDMY;
    dates.concat(alsoSettled || []).forEach(function (d) {
        if (d.kind !== "numeric")
            return;
        if (mdyFirst)
            d.day = d.mdy !== null ? d.mdy : d.dmy;
        else
            d.day = d.dmy !== null ? d.dmy : d.mdy;
    });
    return dates;
}

// The date among dates and the dates only further readings of their lines give (readingDates).
function dkBestDate(dates, readingDates, lines, heights, weights, report) {
    var best = null;
    var today = new Date();
    var todayNumber = today.getFullYear() * 10000 + (today.getMonth() + 1) * 100 + today.getDate();
    var candidates = dates.slice();
    readingDates.forEach(function (r) {
        if (r.day !== null && !candidates.some(function (c) { return c.line === r.line && c.day === r.day; })) {
            r.reread = true;
            candidates.push(r);
        }
    });
    candidates.forEach(function (d) {
        var features = dkDateFeatures(d, dates, lines, heights, todayNumber);
        var score = dkScore(weights.date, features);
        if (report)
            report.push({ value: d.day, features: features, score: score, box: dkLineBox(d.line) });
        if (best === null || score > best.score)
            best = { score: score, date: d };
    });
    return best === null ? null : best.date;
}

// ---------------------------------------------------------------------------------------------------
// Currency, IBAN, identifiers, VAT ids

// The receipt's currency. A sign is a weak hint: one stray "¥" or "$" is easily read from the noise of a
// scan, and "$" is many currencies. So the codes and names the receipt writes decide wherever there are
// any (a sign only adds weight to a code the words name too); signs decide alone only where no word
// points anywhere, and then a tie goes to the library's currency.
function dkCurrency(lines, fallback) {
    var dollar = DK_DOLLAR_CURRENCIES.indexOf(fallback) >= 0 ? fallback : "USD";
    function tally() {
        var counts = {};
        var order = [];
        return {
            add: function (code) {
                if (counts[code] === undefined) {
                    counts[code] = 0;
                    order.push(code);
                }
                counts[code] += 1;
            },
            count: function (code) { return counts[code] || 0; },
            order: order
        };
    }
    var signs = tally();
    var words = tally();
    lines.forEach(function (line) {
        var text = line.text;
        (text.match(/[€$£¥]/g) || []).forEach(function (symbol) {
            signs.add(symbol === "€" ? "EUR" : symbol === "£" ? "GBP" : symbol === "¥" ? "JPY" : dollar);
        });
        var found = text.toUpperCase().match(/(^|[^A-Z])(EURO?|USD|GBP|CHF|JPY|MYR|RM|SGD|AUD|CAD|NZD|SEK|NOK|DKK|PLN|CZK|HUF|CNY|INR|HKD)(?![A-Z])/g) || [];
        found.forEach(function (word) {
            words.add(DK_CURRENCY_WORDS[word.replace(/[^A-Z]/g, "")]);
        });
    });
    var best = null;
    var bestScore = 0;
    if (words.order.length > 0) {
        words.order.forEach(function (code) {
            var score = words.count(code) + signs.count(code);
            if (best === null || score > bestScore) {
                best = code;
                bestScore = score;
            }
        });
        return best;
    }
    signs.order.forEach(function (code) {
        var score = signs.count(code);
        if (best === null || score > bestScore || (score === bestScore && code === fallback)) {
            best = code;
            bestScore = score;
        }
    });
    return best;
}

function dkIbanValid(iban) {
    var length = DK_IBAN_LENGTHS[iban.substring(0, 2)];
    if (length !== undefined && iban.length !== length)
        return false;
    if (length === undefined && (iban.length < 15 || iban.length > 34))
        return false;
    var moved = iban.substring(4) + iban.substring(0, 4);
    var remainder = 0;
    for (var i = 0; i < moved.length; ++i) {
        var c = moved.charCodeAt(i);
        var digits = c >= 65 ? String(c - 55) : String(c - 48);
        for (var j = 0; j < digits.length; ++j)
            remainder = (remainder * 10 + Number(digits[j])) % 97;
    }
    return remainder === 1;
}

function dkIbansOfLine(line) {
    var result = [];
    var upper = line.text.toUpperCase();
    var pattern = /(^|[^A-Z0-9])([A-Z]{2}\d{2}(?: ?[A-Z0-9]){11,31})/g;
    var match;
    while ((match = pattern.exec(upper)) !== null) {
        var start = match.index + match[1].length;
        var raw = match[2];
        var compact = "";
        var ends = [];
        for (var i = 0; i < raw.length; ++i) {
            if (raw[i] !== " ") {
                compact += raw[i];
                ends.push(i + 1);
            }
        }
        for (var n = Math.min(compact.length, 34); n >= 15; --n) {
            var candidate = compact.substring(0, n);
            if (dkIbanValid(candidate)) {
                result.push({ value: candidate, start: start, end: start + ends[n - 1], line: line });
                break;
            }
        }
    }
    return result;
}

var DK_IDENTIFIER = /(rechnungs?\s*-?\s*(?:nr|nummer|no)|invoice\s*(?:no|number|nr|#)|beleg\s*-?\s*(?:nr|nummer)|bon\s*-?\s*(?:nr|nummer)|receipt\s*(?:no|number|#)|bill\s*(?:no|number)|inv\s*(?:no|#)|document\s*(?:no|number)|order\s*(?:no|number)|bestell\s*-?\s*nr)\.?\s*[:#]?\s*([a-z0-9][a-z0-9\-\/_.]*\d[a-z0-9\-\/_]*)/i;

function dkIdentifierOfLine(line) {
    var match = DK_IDENTIFIER.exec(line.text);
    if (match === null)
        return null;
    var value = match[2].replace(/[.]+$/, "");
    var start = match.index + match[0].length - match[2].length;
    return { value: value, start: start, end: start + value.length, line: line };
}

function dkVatIdsOfLine(line) {
    var result = [];
    var pattern = /(^|[^A-Z0-9])(ATU\d{8}|DE ?\d{3} ?\d{3} ?\d{3}|GB ?\d{3} ?\d{4} ?\d{2}|FR[0-9A-Z]{2} ?\d{9}|NL\d{9}B\d{2}|IT\d{11}|ES[0-9A-Z]\d{7}[0-9A-Z]|BE ?0\d{9}|CHE-?\d{3}\.\d{3}\.\d{3}|LU\d{8}|DK\d{8}|PL\d{10})(?![0-9])/g;
    var match;
    while ((match = pattern.exec(line.text)) !== null) {
        var start = match.index + match[1].length;
        result.push({ value: match[2].replace(/ /g, ""), start: start, end: start + match[2].length,
                      line: line });
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------
// The whole document

function dkAnalyse(doc, config) {
    var lines = dkLinesOfDocument(doc);
    var amounts = [];
    var dates = [];
    var ibans = [];
    var vatIds = [];
    var identifier = null;
    lines.forEach(function (line) {
        var lineDates = dkDatesOfLine(line);
        lineDates.forEach(function (d) {
            d.line = line;
            dates.push(d);
        });
        var lineIbans = dkIbansOfLine(line);
        var lineVatIds = dkVatIdsOfLine(line);
        ibans = ibans.concat(lineIbans);
        vatIds = vatIds.concat(lineVatIds);
        // A number inside a date, an IBAN or a VAT id is no amount.
        var taken = lineDates.concat(lineIbans, lineVatIds);
        line.amounts = dkAmountsOfLine(line).filter(function (a) {
            return !dkOverlapsAny(taken, a.start, a.end);
        });
        Array.prototype.push.apply(amounts, line.amounts);
        if (identifier === null)
            identifier = dkIdentifierOfLine(line);
    });
    // The dates and amounts of each further reading of a line, found as in the line itself; a reading
    // made for the date gives no amounts.
    var readingDates = [];
    lines.forEach(function (line) {
        (line.readings || []).forEach(function (reading) {
            var read = { text: reading.text, words: [], page: line.page };
            reading.dates = dkDatesOfLine(read);
            reading.dates.forEach(function (d) {
                d.line = line;
                readingDates.push(d);
            });
            reading.amounts = reading.forDate ? [] : dkAmountsOfLine(read).filter(function (a) {
                return !dkOverlapsAny(reading.dates, a.start, a.end);
            }).map(function (a) { return a.value; });
        });
    });
    var currency = dkCurrency(lines, config.currency);
    dkSettleDates(dates, config.preferMDY === true, readingDates);
    return { lines: lines, amounts: amounts, dates: dates, readingDates: readingDates, ibans: ibans,
             vatIds: vatIds, identifier: identifier, currency: currency };
}

function dkFound(analysis) {
    var found = [];
    function add(type, value, item) {
        var box = dkBoxOf(item.line, item.start, item.end);
        if (box !== null)
            found.push({ type: type, value: value, box: box });
    }
    analysis.amounts.forEach(function (a) { add("amount", a.value, a); });
    analysis.dates.forEach(function (d) { add("day", d.day, d); });
    analysis.ibans.forEach(function (i) { add("iban", i.value, i); });
    analysis.vatIds.forEach(function (v) { add("vatid", v.value, v); });
    if (analysis.identifier !== null)
        add("identifier", analysis.identifier.value, analysis.identifier);
    return found;
}

function dkParse(json, config) {
    var doc = JSON.parse(json);
    if (doc === null || typeof doc !== "object")
        throw new Error("the document is no object");
    var maxPages = Number(config.maxPages);
    if (doc.pages && maxPages >= 1)
        doc.pages = doc.pages.slice(0, maxPages);
    return { doc: doc, analysis: dkAnalyse(doc, config) };
}

// The lines of the best-scored date candidates and of the totals the rules' weights rank first,
// DK_REREAD_LINES of each, as the boxes of the regions of a recognised page to read a second time. The
// date's second line gave nothing on the development receipts (held out of the fit, the same dates were
// found without it); a total's does, a total's third gave one less.
var DK_REREAD_LINES = { date: 1, total: 2 };

// The lines that look like a date but gave none, which a second reading may give whole ("DATE:
// 20/03/20%t"): a date's label, or two numbers each followed by a date's separator on a line without
// amounts. The first two where no date was found, the first where the date found has no label beside it
// (on the development receipts, held out of the fit, these found three dates and lost no total).
var DK_DATE_LIKE = /\bdat[eu]m?\b|tarikh/i;
var DK_DATE_LIKE_NUMBERS = /\d{1,2}\s?[.\/-]\s?\d{1,2}\s?[.\/-]/;

function dkDateLikeLines(analysis, best) {
    var wanted = best === null ? 2 : (/da[tl](e|um)|tarikh/i.test(best.line.text) ? 0 : 1);
    var dated = {};
    analysis.dates.forEach(function (d) { dated[d.line.index] = true; });
    return analysis.lines.filter(function (line) {
        return !dated[line.index] && dkLineBox(line) !== null
            && (DK_DATE_LIKE.test(line.text) || (line.amounts.length === 0 && DK_DATE_LIKE_NUMBERS.test(line.text)));
    }).slice(0, wanted);
}

// Each region is a box; a line that may hold the date is marked "date" (the recognition reads those once
// more).
function dkRegionsToReadAgain(candidates, dateLikeLines) {
    var regions = [];
    function taken(box) {
        return regions.some(function (other) {
            return other.x === box.x && other.y === box.y && other.w === box.w && other.h === box.h;
        });
    }
    function add(box, kind) {
        regions.push(kind === "date" ? { x: box.x, y: box.y, w: box.w, h: box.h, date: true } : box);
    }
    ["date", "total"].forEach(function (kind) {
        function rank(c) {
            return kind === "total" ? dkScore(DK_TOTAL_RULE_WEIGHTS, c.features) : c.score;
        }
        var ranked = candidates[kind].filter(function (c) { return c.box !== null; }).sort(function (a, b) {
            return rank(b) - rank(a);
        });
        var named = 0;
        ranked.forEach(function (c) {
            if (named < DK_REREAD_LINES[kind] && !taken(c.box)) {
                add(c.box, kind);
                ++named;
            }
        });
    });
    (dateLikeLines || []).forEach(function (line) {
        var box = dkLineBox(line);
        if (!taken(box))
            add(box, "date");
    });
    return regions;
}

function swiftParseFeatures(json, config) {
    config = config || {};
    try {
        var parsed = dkParse(json, config);
        var analysis = parsed.analysis;
        var info = {};
        if (typeof parsed.doc.text === "string")
            info.text = parsed.doc.text;
        info.ocr = analysis.lines.some(function (line) {
            return line.words.some(function (w) { return w.cf !== undefined; });
        });
        var taxInfo = dkTaxes(analysis.lines, analysis.amounts, config.taxRates);
        // Weights handed in by the configuration are those of a training run; the application has none.
        var weights = config.candidateWeights || DK_CANDIDATE_WEIGHTS;
        var reported = config.reportCandidates === true || config.reportRegions === true;
        var candidates = reported ? { total: [], date: [] } : null;
        var heights = dkLineHeights(analysis.lines);
        // Recognised amounts are often misread, a text layer's never: each has weights of its own.
        var totalWeights = info.ocr && weights.totalRecognised
            ? { linear: weights.totalRecognised, stumps: weights.totalRecognisedStumps }
            : { linear: weights.total };
        var gross = dkGross(analysis.lines, heights, analysis.amounts, taxInfo, totalWeights,
                            candidates && candidates.total);
        var date = dkBestDate(analysis.dates, analysis.readingDates, analysis.lines, heights, weights,
                              candidates && candidates.date);
        if (config.reportCandidates === true)
            info.candidates = candidates;
        if (config.reportRegions === true)
            info.regions = dkRegionsToReadAgain(candidates, dkDateLikeLines(analysis, date));
        if (date !== null)
            info.date = date.day;
        if (gross !== null)
            info.gross = gross.value;
        if (taxInfo !== null && (gross === null || taxInfo.total < gross.value)) {
            info.tax = taxInfo.total;
            if (taxInfo.taxes.length > 0)
                info.taxes = taxInfo.taxes;
            if (taxInfo.taxes.length === 1)
                info.taxRate = taxInfo.taxes[0][0];
        }
        if (analysis.currency !== null)
            info.currency = analysis.currency;
        else if (gross !== null && typeof config.currency === "string")
            info.currency = config.currency;
        if (analysis.ibans.length > 0)
            info.iban = analysis.ibans[0].value;
        if (analysis.identifier !== null)
            info.title = analysis.identifier.value;
        info.found = dkFound(analysis);
        dkLog(config, "swiftParseFeatures: " + analysis.lines.length + " lines, " + info.found.length
              + " found values");
        return { success: true, info: info };
    } catch (e) {
        nativeLogInfo(3, "js-features", "swiftParseFeatures failed: " + e);
        return { success: false };
    }
}

function swiftParseFound(json, options) {
    options = options || {};
    try {
        var parsed = dkParse(json, { preferMDY: options.preferMDY, debug: options.debug });
        var found = dkFound(parsed.analysis);
        return { success: found.length > 0, info: { found: found } };
    } catch (e) {
        nativeLogInfo(3, "js-features", "swiftParseFound failed: " + e);
        return { success: false };
    }
}
