// The e-invoice script: reads electronic invoices (EN 16931 as UN/CEFACT CII, ZUGFeRD 1.0, both also
// embedded in hybrid PDFs, and UBL) and renders invoices to a PDF of one or more pages. Plain ES2016 for QJSEngine, with
// its own Base64, UTF-8 and XML helpers. Entry points, each called with resolve and reject first:
//   swiftAsyncParseZugferdPdfBin(resolve, reject, data)
//   swiftAsyncPdfFromXmlBin(resolve, reject, data, language)
//   swiftAsyncPdfFromJson(resolve, reject, record, language)
// `data` is a native data object ({id, size, getChunk(offset, length)}). Each resolves with
// {success: true, title, date (yyyymmdd), gross, tax, taxRate?, taxes, currency, iban?, seller?: {name,
// vatId?}, text} and the rendering ones add pdfData (Base64); every failure rejects with a message and resolves nothing.
//
// The JSON invoice record: {id, number?, date ("yyyy-mm-dd" or yyyymmdd), currency, seller: {name, address},
// buyer: {name, address}, lines: [{name, quantity, price, amount, taxRate}], taxes: [{rate, base,
// amount}], net, tax, gross, iban}; missing sums are made from the lines.

var EI_BASE64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Bytes as a string of char codes 0 ... 255.
function eiBase64Decode(text) {
    var clean = String(text).replace(/[\s=]/g, "");
    if (/[^A-Za-z0-9+\/]/.test(clean) || clean.length % 4 === 1)
        throw new Error("invalid Base64");
    var parts = [];
    var buffer = 0;
    var bits = 0;
    for (var i = 0; i < clean.length; ++i) {
        buffer = (buffer << 6) | EI_BASE64.indexOf(clean[i]);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            parts.push(String.fromCharCode((buffer >> bits) & 0xff));
        }
    }
    return parts.join("");
}

function eiBase64Encode(bytes) {
    var parts = [];
    for (var i = 0; i < bytes.length; i += 3) {
        var a = bytes.charCodeAt(i);
        var b = i + 1 < bytes.length ? bytes.charCodeAt(i + 1) : 0;
        var c = i + 2 < bytes.length ? bytes.charCodeAt(i + 2) : 0;
        var n = (a << 16) | (b << 8) | c;
        parts.push(EI_BASE64[(n >> 18) & 63] + EI_BASE64[(n >> 12) & 63]
                   + (i + 1 < bytes.length ? EI_BASE64[(n >> 6) & 63] : "=")
                   + (i + 2 < bytes.length ? EI_BASE64[n & 63] : "="));
    }
    return parts.join("");
}

// UTF-8 bytes to text; a damaged sequence is an error.
function eiUtf8Decode(bytes) {
    var out = [];
    var i = 0;
    if (bytes.substring(0, 3) === "\xef\xbb\xbf")
        i = 3;
    while (i < bytes.length) {
        var c = bytes.charCodeAt(i++);
        var code;
        var extra;
        if (c < 0x80) {
            out.push(String.fromCharCode(c));
            continue;
        } else if (c >= 0xc2 && c < 0xe0) {
            code = c & 0x1f;
            extra = 1;
        } else if (c >= 0xe0 && c < 0xf0) {
            code = c & 0x0f;
            extra = 2;
        } else if (c >= 0xf0 && c < 0xf5) {
            code = c & 0x07;
            extra = 3;
        } else {
            throw new Error("invalid UTF-8");
        }
        for (var k = 0; k < extra; ++k) {
            var next = bytes.charCodeAt(i++);
            if (isNaN(next) || (next & 0xc0) !== 0x80)
                throw new Error("invalid UTF-8");
            code = (code << 6) | (next & 0x3f);
        }
        if (code > 0xffff) {
            code -= 0x10000;
            out.push(String.fromCharCode(0xd800 + (code >> 10), 0xdc00 + (code & 0x3ff)));
        } else {
            out.push(String.fromCharCode(code));
        }
    }
    return out.join("");
}

// The bytes of a native data object.
function eiReadData(data) {
    if (data === null || typeof data !== "object" || typeof data.getChunk !== "function")
        throw new Error("no data");
    var size = Number(data.size);
    var parts = [];
    for (var offset = 0; offset < size; offset += 65536) {
        var chunk = data.getChunk(offset, 65536);
        if (chunk === null || chunk === undefined)
            throw new Error("the data could not be read");
        parts.push(eiBase64Decode(chunk.data));
    }
    return parts.join("");
}

// ---------------------------------------------------------------------------------------------------
// XML: elements {name (local, without prefix), attributes, children, text}; anything not well-formed
// throws.

function eiEntity(text) {
    return text.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|amp|lt|gt|quot|apos|[^;]*);?/g, function (all, name) {
        if (all[all.length - 1] !== ";")
            throw new Error("XML: broken entity");
        if (name === "amp") return "&";
        if (name === "lt") return "<";
        if (name === "gt") return ">";
        if (name === "quot") return "\"";
        if (name === "apos") return "'";
        if (name[0] === "#") {
            var code = name[1] === "x" ? parseInt(name.substring(2), 16) : parseInt(name.substring(1), 10);
            if (!(code > 0 && code <= 0x10ffff))
                throw new Error("XML: broken character reference");
            if (code > 0xffff) {
                code -= 0x10000;
                return String.fromCharCode(0xd800 + (code >> 10), 0xdc00 + (code & 0x3ff));
            }
            return String.fromCharCode(code);
        }
        throw new Error("XML: unknown entity " + name);
    });
}

function eiParseXml(text) {
    var pos = 0;
    var root = null;
    var stack = [];
    var length = text.length;
    function localName(name) {
        var colon = name.indexOf(":");
        return colon >= 0 ? name.substring(colon + 1) : name;
    }
    while (pos < length) {
        var open = text.indexOf("<", pos);
        if (open < 0) {
            if (text.substring(pos).trim().length > 0)
                throw new Error("XML: text after the document");
            break;
        }
        if (open > pos && stack.length > 0)
            stack[stack.length - 1].text += eiEntity(text.substring(pos, open));
        else if (open > pos && text.substring(pos, open).trim().length > 0)
            throw new Error("XML: text outside the document");
        if (text.startsWith("<!--", open)) {
            var endComment = text.indexOf("-->", open + 4);
            if (endComment < 0)
                throw new Error("XML: unterminated comment");
            pos = endComment + 3;
        } else if (text.startsWith("<![CDATA[", open)) {
            var endData = text.indexOf("]]>", open + 9);
            if (endData < 0 || stack.length === 0)
                throw new Error("XML: broken CDATA");
            stack[stack.length - 1].text += text.substring(open + 9, endData);
            pos = endData + 3;
        } else if (text.startsWith("<?", open)) {
            var endPi = text.indexOf("?>", open + 2);
            if (endPi < 0)
                throw new Error("XML: unterminated declaration");
            pos = endPi + 2;
        } else if (text.startsWith("<!", open)) {
            var endDecl = text.indexOf(">", open + 2);
            if (endDecl < 0)
                throw new Error("XML: unterminated declaration");
            pos = endDecl + 1;
        } else if (text[open + 1] === "/") {
            var endClose = text.indexOf(">", open);
            if (endClose < 0)
                throw new Error("XML: unterminated end tag");
            var closing = text.substring(open + 2, endClose).trim();
            var top = stack.pop();
            if (top === undefined || top.qname !== closing)
                throw new Error("XML: mismatched end tag " + closing);
            pos = endClose + 1;
        } else {
            var tag = /^<([A-Za-z_][\w.\-]*(?::[A-Za-z_][\w.\-]*)?)((?:\s+[^\s=\/>]+\s*=\s*(?:"[^"]*"|'[^']*'))*)\s*(\/?)>/
                .exec(text.substring(open, Math.min(length, open + 4096)));
            if (tag === null)
                throw new Error("XML: broken start tag");
            if (root !== null && stack.length === 0)
                throw new Error("XML: a second document element");
            var element = { qname: tag[1], name: localName(tag[1]), attributes: {}, children: [], text: "" };
            var attributePattern = /([^\s=\/>]+)\s*=\s*("([^"]*)"|'([^']*)')/g;
            var attribute;
            while ((attribute = attributePattern.exec(tag[2])) !== null)
                element.attributes[localName(attribute[1])] =
                    eiEntity(attribute[3] !== undefined ? attribute[3] : attribute[4]);
            if (stack.length > 0)
                stack[stack.length - 1].children.push(element);
            else
                root = element;
            if (tag[3] !== "/")
                stack.push(element);
            pos = open + tag[0].length;
        }
    }
    if (root === null || stack.length > 0)
        throw new Error("XML: the document is incomplete");
    return root;
}

// The first descendant along the path of local names ("A/B/C"), or null.
function eiFind(element, path) {
    var names = path.split("/");
    var current = [element];
    for (var i = 0; i < names.length; ++i) {
        var next = [];
        current.forEach(function (e) {
            e.children.forEach(function (child) {
                if (child.name === names[i])
                    next.push(child);
            });
        });
        if (next.length === 0)
            return null;
        current = next;
    }
    return current[0];
}

function eiFindAll(element, path) {
    var names = path.split("/");
    var current = [element];
    names.forEach(function (name) {
        var next = [];
        current.forEach(function (e) {
            e.children.forEach(function (child) {
                if (child.name === name)
                    next.push(child);
            });
        });
        current = next;
    });
    return current;
}

function eiText(element, path) {
    var found = path ? eiFind(element, path) : element;
    return found === null ? null : found.text.trim();
}

function eiNumber(element, path, required) {
    var text = eiText(element, path);
    if (text === null || text === "") {
        if (required)
            throw new Error("the invoice has no " + path);
        return null;
    }
    if (!/^[-+]?\d+(\.\d+)?$/.test(text))
        throw new Error("the invoice's " + path + " is no number");
    return Number(text);
}

function eiRound(value) {
    return Math.round(value * 100) / 100;
}

function eiDayNumber(text) {
    var match = /^(\d{4})-?(\d{2})-?(\d{2})/.exec(String(text).trim());
    if (match === null)
        throw new Error("the invoice has no valid date");
    var year = Number(match[1]);
    var month = Number(match[2]);
    var day = Number(match[3]);
    if (month < 1 || month > 12 || day < 1 || day > new Date(year, month, 0).getDate())
        throw new Error("the invoice has no valid date");
    return year * 10000 + month * 100 + day;
}

// The party's VAT identifier: CII names it by the scheme "VA" of a tax registration, UBL by the tax
// scheme "VAT" of a party tax scheme.
function eiVatId(element) {
    var found = null;
    eiFindAll(element, "SpecifiedTaxRegistration").forEach(function (registration) {
        var id = eiFind(registration, "ID");
        if (found === null && id !== null && id.attributes.schemeID === "VA" && id.text.trim() !== "")
            found = id.text.trim();
    });
    eiFindAll(element, "Party/PartyTaxScheme").forEach(function (scheme) {
        var id = eiText(scheme, "CompanyID");
        if (found === null && id && (eiText(scheme, "TaxScheme/ID") || "VAT").toUpperCase() === "VAT")
            found = id;
    });
    return found === null ? null : found.replace(/\s+/g, "").toUpperCase();
}

function eiParty(element) {
    if (element === null)
        return {};
    var name = eiText(element, "Name") || eiText(element, "Party/PartyName/Name")
        || eiText(element, "Party/PartyLegalEntity/RegistrationName");
    var address = eiFind(element, "PostalTradeAddress") || eiFind(element, "Party/PostalAddress");
    var parts = [];
    if (address !== null) {
        ["LineOne", "StreetName", "PostcodeCode", "PostalZone", "CityName", "CountryID",
         "Country/IdentificationCode"].forEach(function (path) {
            var value = eiText(address, path);
            if (value)
                parts.push(value);
        });
    }
    return { name: name || "", address: parts.join(", "), vatId: eiVatId(element) };
}

// The element names of the two CII generations: EN 16931 (CrossIndustryInvoice, ZUGFeRD 2 and Factur-X)
// and ZUGFeRD 1.0 (CrossIndustryDocument), which names the same things differently.
var EI_CII_PATHS = {
    CrossIndustryInvoice: {
        document: "ExchangedDocument",
        transaction: "SupplyChainTradeTransaction",
        agreement: "ApplicableHeaderTradeAgreement",
        settlement: "ApplicableHeaderTradeSettlement",
        summation: "SpecifiedTradeSettlementHeaderMonetarySummation",
        rate: "RateApplicablePercent",
        lineAgreement: "SpecifiedLineTradeAgreement",
        lineDelivery: "SpecifiedLineTradeDelivery",
        lineSettlement: "SpecifiedLineTradeSettlement",
        lineSummation: "SpecifiedTradeSettlementLineMonetarySummation"
    },
    CrossIndustryDocument: {
        document: "HeaderExchangedDocument",
        transaction: "SpecifiedSupplyChainTradeTransaction",
        agreement: "ApplicableSupplyChainTradeAgreement",
        settlement: "ApplicableSupplyChainTradeSettlement",
        summation: "SpecifiedTradeSettlementMonetarySummation",
        rate: "ApplicablePercent",
        lineAgreement: "SpecifiedSupplyChainTradeAgreement",
        lineDelivery: "SpecifiedSupplyChainTradeDelivery",
        lineSettlement: "SpecifiedSupplyChainTradeSettlement",
        lineSummation: "SpecifiedTradeSettlementMonetarySummation"
    }
};

// An invoice in CII syntax, of either generation.
function eiFromCii(root) {
    var p = EI_CII_PATHS[root.name];
    var transaction = eiFind(root, p.transaction);
    var settlement = transaction && eiFind(transaction, p.settlement);
    var summation = settlement && eiFind(settlement, p.summation);
    if (summation === null)
        throw new Error("the invoice has no monetary summation");
    var agreement = eiFind(transaction, p.agreement);
    var invoice = {
        id: eiText(root, p.document + "/ID"),
        date: eiDayNumber(eiText(root, p.document + "/IssueDateTime/DateTimeString") || ""),
        currency: eiText(settlement, "InvoiceCurrencyCode"),
        seller: eiParty(agreement && eiFind(agreement, "SellerTradeParty")),
        buyer: eiParty(agreement && eiFind(agreement, "BuyerTradeParty")),
        net: eiNumber(summation, "TaxBasisTotalAmount", false),
        gross: eiNumber(summation, "GrandTotalAmount", true),
        iban: eiText(settlement, "SpecifiedTradeSettlementPaymentMeans/PayeePartyCreditorFinancialAccount/IBANID"),
        lines: [],
        taxes: []
    };
    var taxTotal = null;
    eiFindAll(summation, "TaxTotalAmount").forEach(function (e) {
        if (taxTotal === null && (!e.attributes.currencyID || e.attributes.currencyID === invoice.currency))
            taxTotal = eiNumber(e, "", true);
    });
    eiFindAll(settlement, "ApplicableTradeTax").forEach(function (tax) {
        invoice.taxes.push({ rate: eiNumber(tax, p.rate, false) || 0,
                             base: eiNumber(tax, "BasisAmount", false),
                             amount: eiNumber(tax, "CalculatedAmount", true) });
    });
    eiFindAll(transaction, "IncludedSupplyChainTradeLineItem").forEach(function (item) {
        invoice.lines.push({
            name: eiText(item, "SpecifiedTradeProduct/Name") || "",
            quantity: eiNumber(item, p.lineDelivery + "/BilledQuantity", false),
            price: eiNumber(item, p.lineAgreement + "/NetPriceProductTradePrice/ChargeAmount", false),
            amount: eiNumber(item, p.lineSettlement + "/" + p.lineSummation + "/LineTotalAmount", false),
            taxRate: eiNumber(item, p.lineSettlement + "/ApplicableTradeTax/" + p.rate, false)
        });
    });
    invoice.tax = taxTotal;
    return invoice;
}

// An EN 16931 invoice (or credit note) in UBL syntax.
function eiFromUbl(root) {
    var totals = eiFind(root, "LegalMonetaryTotal");
    if (totals === null)
        throw new Error("the invoice has no monetary total");
    var invoice = {
        id: eiText(root, "ID"),
        date: eiDayNumber(eiText(root, "IssueDate") || ""),
        currency: eiText(root, "DocumentCurrencyCode"),
        seller: eiParty(eiFind(root, "AccountingSupplierParty")),
        buyer: eiParty(eiFind(root, "AccountingCustomerParty")),
        net: eiNumber(totals, "TaxExclusiveAmount", false),
        gross: eiNumber(totals, "TaxInclusiveAmount", true),
        iban: eiText(root, "PaymentMeans/PayeeFinancialAccount/ID"),
        lines: [],
        taxes: []
    };
    var taxTotal = eiFind(root, "TaxTotal");
    invoice.tax = taxTotal === null ? null : eiNumber(taxTotal, "TaxAmount", true);
    if (taxTotal !== null) {
        eiFindAll(taxTotal, "TaxSubtotal").forEach(function (sub) {
            invoice.taxes.push({ rate: eiNumber(sub, "TaxCategory/Percent", false) || 0,
                                 base: eiNumber(sub, "TaxableAmount", false),
                                 amount: eiNumber(sub, "TaxAmount", true) });
        });
    }
    eiFindAll(root, "InvoiceLine").concat(eiFindAll(root, "CreditNoteLine")).forEach(function (line) {
        invoice.lines.push({
            name: eiText(line, "Item/Name") || "",
            quantity: eiNumber(line, "InvoicedQuantity", false) || eiNumber(line, "CreditedQuantity", false),
            price: eiNumber(line, "Price/PriceAmount", false),
            amount: eiNumber(line, "LineExtensionAmount", false),
            taxRate: eiNumber(line, "Item/ClassifiedTaxCategory/Percent", false)
        });
    });
    return invoice;
}

function eiInvoiceFromXml(text) {
    var root = eiParseXml(text);
    var invoice;
    if (EI_CII_PATHS.hasOwnProperty(root.name))
        invoice = eiFromCii(root);
    else if (root.name === "Invoice" || root.name === "CreditNote")
        invoice = eiFromUbl(root);
    else
        throw new Error("no EN 16931 invoice: " + root.name);
    if (!invoice.currency || !/^[A-Z]{3}$/.test(invoice.currency))
        throw new Error("the invoice has no currency");
    return invoice;
}

// A JSON invoice record, its missing sums made from the lines.
function eiInvoiceFromRecord(record) {
    if (record === null || typeof record !== "object")
        throw new Error("no invoice record");
    var lines = (record.lines || []).map(function (line) {
        var quantity = line.quantity === undefined ? 1 : Number(line.quantity);
        var price = line.price === undefined ? Number(line.amount) / quantity : Number(line.price);
        var amount = line.amount === undefined ? eiRound(quantity * price) : Number(line.amount);
        return { name: String(line.name || ""), quantity: quantity, price: price, amount: amount,
                 taxRate: line.taxRate === undefined ? null : Number(line.taxRate) };
    });
    var taxes = (record.taxes || []).map(function (t) {
        return { rate: Number(t.rate), base: t.base === undefined ? null : Number(t.base), amount: Number(t.amount) };
    });
    if (taxes.length === 0) {
        var byRate = {};
        lines.forEach(function (line) {
            if (line.taxRate === null)
                return;
            var key = String(line.taxRate);
            if (byRate[key] === undefined) {
                byRate[key] = { rate: line.taxRate, base: 0, amount: 0 };
                taxes.push(byRate[key]);
            }
            byRate[key].base = eiRound(byRate[key].base + line.amount);
        });
        taxes.forEach(function (t) { t.amount = eiRound(t.base * t.rate / 100); });
    }
    var net = record.net !== undefined ? Number(record.net)
        : eiRound(lines.reduce(function (sum, line) { return sum + line.amount; }, 0));
    var tax = record.tax !== undefined ? Number(record.tax)
        : eiRound(taxes.reduce(function (sum, t) { return sum + t.amount; }, 0));
    var invoice = {
        // "number" is the invoice number printed; "id" stands in for it in records that have none.
        id: record.number !== undefined ? String(record.number) : record.id === undefined ? "" : String(record.id),
        date: eiDayNumber(String(record.date)),
        currency: String(record.currency || ""),
        seller: record.seller || {},
        buyer: record.buyer || {},
        lines: lines,
        taxes: taxes,
        net: net,
        tax: tax,
        gross: record.gross !== undefined ? Number(record.gross) : eiRound(net + tax),
        iban: record.iban || null
    };
    [invoice.net, invoice.tax, invoice.gross].forEach(function (value) {
        if (!isFinite(value))
            throw new Error("the invoice record has an amount that is no number");
    });
    if (!/^[A-Z]{3}$/.test(invoice.currency))
        throw new Error("the invoice record has no currency");
    return invoice;
}

// ---------------------------------------------------------------------------------------------------
// The values for the document

var EI_LABELS = {
    de: { invoice: "Rechnung", number: "Rechnungsnummer", date: "Rechnungsdatum", seller: "Verkäufer",
          buyer: "Käufer", item: "Beschreibung", quantity: "Menge", price: "Einzelpreis", amount: "Betrag",
          net: "Nettobetrag", tax: "USt.", gross: "Gesamtbetrag", iban: "IBAN", page: "Seite" },
    en: { invoice: "Invoice", number: "Invoice number", date: "Invoice date", seller: "Seller",
          buyer: "Buyer", item: "Description", quantity: "Quantity", price: "Unit price", amount: "Amount",
          net: "Net amount", tax: "VAT", gross: "Total", iban: "IBAN", page: "Page" }
};

function eiLanguage(language) {
    return String(language || "en").toLowerCase().substring(0, 2) === "de" ? "de" : "en";
}

function eiMoney(value, language) {
    if (value === null || value === undefined || !isFinite(value))
        return "";
    var negative = value < 0;
    var cents = Math.round(Math.abs(value) * 100);
    var whole = String(Math.floor(cents / 100));
    var grouped = "";
    while (whole.length > 3) {
        grouped = (language === "de" ? "." : ",") + whole.substring(whole.length - 3) + grouped;
        whole = whole.substring(0, whole.length - 3);
    }
    var fraction = String(cents % 100);
    if (fraction.length < 2)
        fraction = "0" + fraction;
    return (negative ? "-" : "") + whole + grouped + (language === "de" ? "," : ".") + fraction;
}

function eiNumberText(value, language) {
    if (value === null || value === undefined)
        return "";
    var text = String(Math.round(value * 1000) / 1000);
    return language === "de" ? text.replace(".", ",") : text;
}

function eiDateText(day, language) {
    var y = Math.floor(day / 10000);
    var m = Math.floor(day / 100) % 100;
    var d = day % 100;
    var months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];
    if (language === "de")
        return (d < 10 ? "0" : "") + d + "." + (m < 10 ? "0" : "") + m + "." + y;
    return d + " " + months[m - 1] + " " + y;
}

function eiValues(invoice, text) {
    var tax = invoice.tax;
    if (tax === null || tax === undefined)
        tax = eiRound(invoice.taxes.reduce(function (sum, t) { return sum + t.amount; }, 0));
    var values = {
        success: true,
        date: invoice.date,
        gross: invoice.gross,
        tax: tax,
        taxes: invoice.taxes.map(function (t) { return [t.rate, t.amount]; }),
        currency: invoice.currency,
        text: text
    };
    if (invoice.id)
        values.title = invoice.id;
    if (invoice.taxes.length === 1)
        values.taxRate = invoice.taxes[0].rate;
    if (invoice.iban)
        values.iban = String(invoice.iban).replace(/\s+/g, "").toUpperCase();
    if (invoice.seller && invoice.seller.name) {
        values.seller = { name: String(invoice.seller.name) };
        if (invoice.seller.vatId)
            values.seller.vatId = String(invoice.seller.vatId);
    }
    return values;
}

// The invoice as lines of text: [text, x, size, bold, right-aligned-at].
function eiLayout(invoice, language) {
    var l = EI_LABELS[language];
    var rows = [];
    function row(text, x, size, bold, rightAt) {
        rows.push({ text: text, x: x, size: size || 10, bold: !!bold, right: rightAt || 0 });
    }
    function newline(height) {
        rows.push({ newline: height || 14 });
    }
    row(invoice.seller.name || "", 50, 12, true);
    newline();
    if (invoice.seller.address) {
        row(invoice.seller.address, 50, 9);
        newline();
    }
    newline(24);
    row(l.buyer + ": " + (invoice.buyer.name || ""), 50);
    newline();
    if (invoice.buyer.address) {
        row(invoice.buyer.address, 50, 9);
        newline();
    }
    newline(24);
    row(l.invoice, 50, 16, true);
    newline(22);
    row(l.number + ": " + (invoice.id || ""), 50);
    newline();
    row(l.date + ": " + eiDateText(invoice.date, language), 50);
    newline(28);
    row(l.item, 50, 10, true);
    row(l.quantity, 0, 10, true, 360);
    row(l.price, 0, 10, true, 450);
    row(l.amount, 0, 10, true, 545);
    newline(18);
    invoice.lines.forEach(function (line) {
        row(String(line.name).substring(0, 60), 50);
        row(eiNumberText(line.quantity, language), 0, 10, false, 360);
        row(eiMoney(line.price, language), 0, 10, false, 450);
        row(eiMoney(line.amount, language), 0, 10, false, 545);
        newline();
    });
    newline(10);
    if (invoice.net !== null && invoice.net !== undefined) {
        row(l.net, 300);
        row(eiMoney(invoice.net, language) + " " + invoice.currency, 0, 10, false, 545);
        newline();
    }
    invoice.taxes.forEach(function (t) {
        row(l.tax + " " + eiNumberText(t.rate, language) + " %", 300);
        row(eiMoney(t.amount, language) + " " + invoice.currency, 0, 10, false, 545);
        newline();
    });
    row(l.gross, 300, 11, true);
    row(eiMoney(invoice.gross, language) + " " + invoice.currency, 0, 11, true, 545);
    newline(28);
    if (invoice.iban) {
        row(l.iban + ": " + invoice.iban, 50);
        newline();
    }
    return rows;
}

function eiPlainText(rows) {
    var lines = [];
    var current = [];
    rows.forEach(function (r) {
        if (r.newline !== undefined) {
            if (current.length > 0)
                lines.push(current.join("  "));
            current = [];
        } else if (r.text !== "") {
            current.push(r.text);
        }
    });
    if (current.length > 0)
        lines.push(current.join("  "));
    return lines.join("\n");
}

// ---------------------------------------------------------------------------------------------------
// A small PDF writer: A4 pages, Helvetica and Helvetica-Bold in WinAnsiEncoding.

var EI_WIN_ANSI = { 0x20ac: 0x80, 0x201a: 0x82, 0x201e: 0x84, 0x2026: 0x85, 0x2013: 0x96, 0x2014: 0x97,
                    0x2018: 0x91, 0x2019: 0x92, 0x201c: 0x93, 0x201d: 0x94, 0x2022: 0x95 };

// Helvetica widths of the printable ASCII letters in thousandths; others count as 556.
var EI_WIDTHS = [278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667,
    611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833,
    556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584];

function eiTextWidth(text, size) {
    var width = 0;
    for (var i = 0; i < text.length; ++i) {
        var c = text.charCodeAt(i);
        width += c >= 32 && c < 127 ? EI_WIDTHS[c - 32] : 556;
    }
    return width * size / 1000;
}

function eiPdfString(text) {
    var out = "(";
    for (var i = 0; i < text.length; ++i) {
        var c = text.charCodeAt(i);
        if (EI_WIN_ANSI[c] !== undefined)
            c = EI_WIN_ANSI[c];
        else if (c > 0xff || (c < 0x20))
            c = 0x3f;
        var ch = String.fromCharCode(c);
        if (ch === "(" || ch === ")" || ch === "\\")
            out += "\\" + ch;
        else
            out += ch;
    }
    return out + ")";
}

function eiPdf(rows, language) {
    var pages = [];
    var content = [];
    var y = 800;
    rows.forEach(function (r) {
        if (r.newline !== undefined) {
            y -= r.newline;
            if (y < 60) {
                pages.push(content.join("\n"));
                content = [];
                y = 800;
            }
            return;
        }
        if (r.text === "")
            return;
        var x = r.right > 0 ? r.right - eiTextWidth(r.text, r.size) : r.x;
        content.push("BT /" + (r.bold ? "F2" : "F1") + " " + r.size + " Tf " + x.toFixed(2) + " " + y.toFixed(2)
                     + " Td " + eiPdfString(r.text) + " Tj ET");
    });
    pages.push(content.join("\n"));
    var objects = [];
    // 1 catalog, 2 pages, 3 and 4 fonts, then per page its page object and content stream.
    objects.push("<< /Type /Catalog /Pages 2 0 R /Lang (" + language + ") >>");
    var kids = pages.map(function (p, i) { return (5 + 2 * i) + " 0 R"; }).join(" ");
    objects.push("<< /Type /Pages /Kids [" + kids + "] /Count " + pages.length + " >>");
    objects.push("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    objects.push("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    pages.forEach(function (stream, i) {
        var footer = "BT /F1 8 Tf 50 30 Td " + eiPdfString(EI_LABELS[language].page + " " + (i + 1) + " / "
                                                            + pages.length) + " Tj ET";
        var body = stream + "\n" + footer;
        objects.push("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R "
                     + "/F2 4 0 R >> >> /Contents " + (6 + 2 * i) + " 0 R >>");
        objects.push("<< /Length " + body.length + " >>\nstream\n" + body + "\nendstream");
    });
    var out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    var offsets = [];
    objects.forEach(function (object, i) {
        offsets.push(out.length);
        out += (i + 1) + " 0 obj\n" + object + "\nendobj\n";
    });
    var xref = out.length;
    out += "xref\n0 " + (objects.length + 1) + "\n0000000000 65535 f \n";
    offsets.forEach(function (offset) {
        out += ("0000000000" + offset).slice(-10) + " 00000 n \n";
    });
    out += "trailer\n<< /Size " + (objects.length + 1) + " /Root 1 0 R >>\nstartxref\n" + xref + "\n%%EOF\n";
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Entry points

function eiFail(reject, what, error) {
    var message = what + ": " + (error && error.message ? error.message : String(error));
    nativeLogInfo(3, "js-einvoice", message);
    reject(message);
}

function eiRendered(invoice, language) {
    var rows = eiLayout(invoice, language);
    var values = eiValues(invoice, eiPlainText(rows));
    values.pdfData = eiBase64Encode(eiPdf(rows, language));
    return values;
}

// The XML attachments of a hybrid PDF (Factur-X, ZUGFeRD, XRechnung), the invoice's known names first:
// a PDF may carry a damaged or foreign XML beside its invoice.
function eiEmbeddedXmlFiles(data) {
    var files = nativePdf.embeddedFiles(data.id);
    if (!files || files.length === 0)
        throw new Error("the PDF carries no embedded files");
    var preferred = /^(factur-x|zugferd-invoice|zugferd_invoice|zugferd|xrechnung)\.xml$/i;
    var known = files.filter(function (file) { return preferred.test(file.name); });
    var others = files.filter(function (file) { return !preferred.test(file.name) && /\.xml$/i.test(file.name); });
    if (known.length + others.length === 0)
        throw new Error("the PDF carries no invoice XML");
    return known.concat(others);
}

// The invoice of the first XML attachment that reads as one; the first attachment's error otherwise.
function eiEmbeddedInvoice(data) {
    var firstError = null;
    var files = eiEmbeddedXmlFiles(data);
    for (var i = 0; i < files.length; ++i) {
        try {
            return eiInvoiceFromXml(eiUtf8Decode(eiBase64Decode(files[i].data)));
        } catch (e) {
            nativeLogInfo(31, "js-einvoice", "the attachment " + files[i].name + " is no invoice: "
                          + (e && e.message ? e.message : String(e)));
            if (firstError === null)
                firstError = e;
        }
    }
    throw firstError;
}

function swiftAsyncParseZugferdPdfBin(resolve, reject, data) {
    try {
        var bytes = eiReadData(data);
        var invoice = bytes.substring(0, 5) === "%PDF-" ? eiEmbeddedInvoice(data)
                                                        : eiInvoiceFromXml(eiUtf8Decode(bytes));
        resolve(eiValues(invoice, eiPlainText(eiLayout(invoice, "en"))));
    } catch (e) {
        eiFail(reject, "swiftAsyncParseZugferdPdfBin", e);
    }
}

function swiftAsyncPdfFromXmlBin(resolve, reject, data, language) {
    try {
        var invoice = eiInvoiceFromXml(eiUtf8Decode(eiReadData(data)));
        resolve(eiRendered(invoice, eiLanguage(language)));
    } catch (e) {
        eiFail(reject, "swiftAsyncPdfFromXmlBin", e);
    }
}

function swiftAsyncPdfFromJson(resolve, reject, record, language) {
    try {
        resolve(eiRendered(eiInvoiceFromRecord(record), eiLanguage(language)));
    } catch (e) {
        eiFail(reject, "swiftAsyncPdfFromJson", e);
    }
}
