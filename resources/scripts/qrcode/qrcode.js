// SPDX-License-Identifier: AGPL-3.0-or-later
// The payment code ("SEPA QR Code", the EPC credit-transfer code) drawn with qrcode-generator, whose
// global `qrcode` is evaluated before this file. Input: an object of texts with the keys currency,
// amount, recipient, bic, iban and reason. Plain ES2016: the script engine has no async or Intl.

// The payload of the EPC quick-response code, version 002 (the BIC may be empty), UTF-8. Its lines:
// service tag, version, character set, identification, BIC, name, IBAN, amount, purpose, structured
// reference, remittance text. Trailing empty lines are left out, as the guideline allows.
function epcPaymentText(input) {
    var text = function (value) {
        return value === undefined || value === null ? "" : String(value).replace(/[\r\n]+/g, " ").trim();
    };
    var lines = [
        "BCD",
        "002",
        "1",
        "SCT",
        text(input.bic),
        text(input.recipient).substring(0, 70),
        text(input.iban).replace(/\s+/g, "").toUpperCase(),
        text(input.currency).toUpperCase() + text(input.amount),
        "",
        "",
        text(input.reason).substring(0, 140)
    ];
    while (lines.length > 0 && lines[lines.length - 1] === "")
        lines.pop();
    return lines.join("\n");
}

// The picture as a data URL (GIF), four pixels a module and the quiet zone of four modules.
function generateSwiftQR(input) {
    qrcode.stringToBytes = qrcode.stringToBytesFuncs["UTF-8"];
    var code = qrcode(0, "M");
    code.addData(epcPaymentText(input), "Byte");
    code.make();
    return code.createDataURL(4, 16);
}

// The entry point native code calls: the picture's URL and the payload it carries.
function paymentCode(input) {
    return { url: generateSwiftQR(input), text: epcPaymentText(input) };
}
