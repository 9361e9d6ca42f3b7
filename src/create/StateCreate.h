// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "create/StateCreateMode.h"
#include "model/TaxRate.h"

#include <QObject>
#include <QString>

#include <memory>

class StateCreatePrivate;

// The choices of one opening of the library creation dialog, edited in place by its form and read by the
// completion of the way that opened it. A fresh state is made for every opening. Every assignment, also
// of the value already held, emits willChange() before and changed() after it; isPackage and
// useEncryption also deliver their new value on their own signal. Main thread only.
class StateCreate : public QObject
{
    Q_OBJECT

public:
    // Currency: the current locale's, "USD" when it has none; tax rates: the current region's defaults.
    explicit StateCreate(QObject *parent = nullptr);
    ~StateCreate() override;

    StateCreateMode mode() const;
    void setMode(StateCreateMode mode);
    QString currency() const;
    void setCurrency(const QString &currency);
    TaxRates taxRates() const;
    void setTaxRates(const TaxRates &rates);
    bool isPackage() const;
    void setIsPackage(bool isPackage);
    bool openAfter() const;
    void setOpenAfter(bool openAfter);
    bool stripOriginal() const;
    void setStripOriginal(bool stripOriginal);
    bool stripHistory() const;
    void setStripHistory(bool stripHistory);
    bool repairMode() const;
    void setRepairMode(bool repairMode);
    bool useEncryption() const;
    void setUseEncryption(bool useEncryption);
    QString password() const;
    void setPassword(const QString &password);
    QString passwordConfirm() const;
    void setPasswordConfirm(const QString &passwordConfirm);
    qint64 fakeCount() const;
    void setFakeCount(qint64 fakeCount);

    // Whether a location may be confirmed: always without encryption, otherwise only with a password that
    // is not empty and equals its confirmation (canonically equivalent texts being equal).
    bool canConfirm() const;
    // zqPasswordStrength() of the password.
    double passwordStrength() const;
    // The password the new library is sealed with: none while encryption is off, whatever was typed.
    std::optional<QString> chosenPassword() const;

    // The currency code of a locale, "USD" when it has none.
    static QString defaultCurrency(const QLocale &locale);

Q_SIGNALS:
    void willChange();
    void changed();
    void isPackageChanged(bool isPackage);
    void useEncryptionChanged(bool useEncryption);

private:
    template <typename T> void assign(T &field, const T &value);

    std::unique_ptr<StateCreatePrivate> d;
};
