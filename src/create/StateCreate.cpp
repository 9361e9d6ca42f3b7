// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/StateCreate.h"

#include "create/ZqPasswordStrength.h"
#include "create/ZqTaxRateDefaults.h"

#include <QLocale>

// Holds the choices for creating a library and announces their changes. Each setter goes through
// assign(), which emits willChange(), stores the value and emits changed(); the package and
// encryption setters then emit a signal of their own with the new value. canConfirm(),
// passwordStrength() and chosenPassword() are worked out from the stored fields at each call, so
// no derived value can become stale.
class StateCreatePrivate
{
public:
    StateCreateMode mode = StateCreateMode::create;
    QString currency;
    TaxRates taxRates;
    bool isPackage = true;
    bool openAfter = false;
    bool stripOriginal = false;
    bool stripHistory = false;
    bool repairMode = false;
    bool useEncryption = false;
    QString password;
    QString passwordConfirm;
    qint64 fakeCount = 250;
};

StateCreate::StateCreate(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<StateCreatePrivate>())
{
    // Stored directly and not through assign(), as nothing can be connected to the signals during
    // construction.
    d->currency = defaultCurrency(QLocale());
    d->taxRates = defaultTaxRatesForCurrentRegion();
}

StateCreate::~StateCreate() = default;

QString StateCreate::defaultCurrency(const QLocale &locale)
{
    // Qt answers the currency of a language-only or "C" locale with its default territory's; only a
    // locale with a territory of its own names a currency.
    const QString code = locale.territory() == QLocale::AnyTerritory || locale.language() == QLocale::C
                             ? QString()
                             : locale.currencySymbol(QLocale::CurrencyIsoCode);
    // A German locale with its territory gives EUR; the "C" locale, or a territory without a
    // currency code, falls back to USD.
    return code.isEmpty() ? QStringLiteral("USD") : code;
}

// A listener to willChange() still reads the old value and one to changed() reads the new one.
// Values are not compared, so setting the same value again emits both signals; a listener that
// writes back what it read would start an endless round.
template <typename T> void StateCreate::assign(T &field, const T &value)
{
    Q_EMIT willChange();
    field = value;
    Q_EMIT changed();
}

StateCreateMode StateCreate::mode() const
{
    return d->mode;
}

void StateCreate::setMode(StateCreateMode mode)
{
    assign(d->mode, mode);
}

QString StateCreate::currency() const
{
    return d->currency;
}

void StateCreate::setCurrency(const QString &currency)
{
    assign(d->currency, currency);
}

TaxRates StateCreate::taxRates() const
{
    return d->taxRates;
}

void StateCreate::setTaxRates(const TaxRates &rates)
{
    assign(d->taxRates, rates);
}

bool StateCreate::isPackage() const
{
    return d->isPackage;
}

void StateCreate::setIsPackage(bool isPackage)
{
    assign(d->isPackage, isPackage);
    // Comes after changed(), when the getter already answers the new value.
    Q_EMIT isPackageChanged(isPackage);
}

bool StateCreate::openAfter() const
{
    return d->openAfter;
}

void StateCreate::setOpenAfter(bool openAfter)
{
    assign(d->openAfter, openAfter);
}

bool StateCreate::stripOriginal() const
{
    return d->stripOriginal;
}

void StateCreate::setStripOriginal(bool stripOriginal)
{
    assign(d->stripOriginal, stripOriginal);
}

bool StateCreate::stripHistory() const
{
    return d->stripHistory;
}

void StateCreate::setStripHistory(bool stripHistory)
{
    assign(d->stripHistory, stripHistory);
}

bool StateCreate::repairMode() const
{
    return d->repairMode;
}

void StateCreate::setRepairMode(bool repairMode)
{
    assign(d->repairMode, repairMode);
}

bool StateCreate::useEncryption() const
{
    return d->useEncryption;
}

void StateCreate::setUseEncryption(bool useEncryption)
{
    // Switching encryption off leaves both password texts in place. They are ignored while it is
    // off and count again, unchanged, once it is switched on.
    assign(d->useEncryption, useEncryption);
    Q_EMIT useEncryptionChanged(useEncryption);
}

QString StateCreate::password() const
{
    return d->password;
}

void StateCreate::setPassword(const QString &password)
{
    assign(d->password, password);
}

QString StateCreate::passwordConfirm() const
{
    return d->passwordConfirm;
}

void StateCreate::setPasswordConfirm(const QString &confirm)
{
    assign(d->passwordConfirm, confirm);
}

qint64 StateCreate::fakeCount() const
{
    return d->fakeCount;
}

void StateCreate::setFakeCount(qint64 fakeCount)
{
    assign(d->fakeCount, fakeCount);
}

bool StateCreate::canConfirm() const
{
    if (!d->useEncryption)
        return true;
    // Two empty fields would compare equal below, so an empty password is refused first.
    if (d->password.isEmpty())
        return false;
    // Both texts are brought to the composed form before comparing: an "é" typed as one character
    // matches an "e" followed by a combining accent, which look alike but differ in their code
    // units.
    return d->password.normalized(QString::NormalizationForm_C)
           == d->passwordConfirm.normalized(QString::NormalizationForm_C);
}

double StateCreate::passwordStrength() const
{
    // Judges the stored password even while encryption is off, and takes no account of the
    // confirmation.
    return zqPasswordStrength(d->password);
}

std::optional<QString> StateCreate::chosenPassword() const
{
    // No value means an unencrypted library, which is not the same as an empty password. The text
    // is returned as typed, neither normalized nor checked against the confirmation; canConfirm()
    // has to be asked for that first.
    if (!d->useEncryption)
        return std::nullopt;
    return d->password;
}
