// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QVariantMap>

// The values of a document that carries an e-invoice: the ones its XML gave are the document's values,
// and what the feature script guesses from the printed text (a delivery date, one rate's tax, a line's
// amount) only fills what the XML leaves out. The features with every value of the invoice put over
// them; the features' text and findings stay. The tax, its rate and its lines count as one value: an
// invoice's tax replaces all three. Keys as zqApplyFoundFeatures reads them.
QVariantMap zqFeaturesUnderEInvoice(const QVariantMap &features, const QVariantMap &eInvoice);
