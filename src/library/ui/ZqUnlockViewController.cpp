// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ui/ZqUnlockViewController.h"

#include "foundation/ZqLocalizedString.h"
#include "library/ZqUnlockSession.h"
#include "library/ui/ZqBusyIndicator.h"
#include "library/ui/ZqOverlayViewController.h"
#include "library/ui/ZqStartupSymbol.h"
#include "library/ui/ZqStartupViewStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// Caps Lock as a key press shows it: a letter in the case that Shift does not explain. Keys without a
// letter tell nothing, so the hint keeps its state; there is no portable way to ask the keyboard.
std::optional<bool> capsLockFromKey(const QKeyEvent &event)
{
    const QString text = event.text();
    // Scripts without case answer isUpper() and isLower() alike, so their letters are passed over
    // too.
    if (text.size() != 1 || !text.at(0).isLetter() || text.at(0).isUpper() == text.at(0).isLower())
        return std::nullopt;
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    // "A" without Shift and "a" with Shift both mean Caps Lock is on; "A" with Shift and "a"
    // without it mean it is off.
    return text.at(0).isUpper() != shift;
}

} // namespace

// The connections are made before any view exists, so both slots must cope with null widget
// pointers. The session must not be null, as the other methods dereference it without a check.
ZqUnlockViewController::ZqUnlockViewController(std::shared_ptr<ZqUnlockSession> session, QObject *parent)
    : ZqViewControllerBase(parent)
    , m_session(std::move(session))
{
    connect(m_session.get(),
            &ZqUnlockSession::attemptFinished,
            this,
            &ZqUnlockViewController::attemptFinished);
    connect(m_session.get(),
            &ZqUnlockSession::unlockingChanged,
            this,
            &ZqUnlockViewController::updateControls);
}

ZqUnlockViewController::~ZqUnlockViewController() = default;

// Builds two stacked pages: the form at index 0 and the loading status at index 1.
// attemptFinished() switches by index, so the order of the addWidget() calls on m_pages matters.
QWidget *ZqUnlockViewController::loadView()
{
    auto *view = new QWidget;
    view->setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(view);
    m_pages = new QStackedWidget(view);
    outer->addWidget(m_pages);

    auto *form = new QWidget(m_pages);
    QVBoxLayout *layout =
        zqMakeStartupPageLayout(form, ZqStartupSymbol::Shape::lock, "unlock.title", "unlock.message");

    auto *fieldBox = new QVBoxLayout;
    fieldBox->setSpacing(8);
    m_password = new QLineEdit(form);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(zqLocalized(QStringLiteral("unlock.password")));
    m_password->setFixedWidth(280);
    // The filter sees key presses before the field does, which is how eventFilter() learns the
    // Caps Lock state while someone types.
    m_password->installEventFilter(this);
    connect(m_password, &QLineEdit::returnPressed, this, &ZqUnlockViewController::attemptUnlock);
    // Also fires when attemptUnlock() clears the field, so the Unlock button follows the text
    // without further calls.
    connect(m_password, &QLineEdit::textChanged, this, &ZqUnlockViewController::updateControls);
    fieldBox->addWidget(m_password, 0, Qt::AlignHCenter);

    m_capsLockHint = new QWidget(form);
    m_capsLockHint->setObjectName(QStringLiteral("capsLockHint"));
    auto *capsRow = new QHBoxLayout(m_capsLockHint);
    capsRow->setContentsMargins(0, 0, 0, 0);
    capsRow->setSpacing(4);
    QLabel *capsText = zqMakeStartupLabel(zqLocalized(QStringLiteral("unlock.capsLockOn")),
                                          ZqStartupTextStyle::caption,
                                          form);
    // The caption style has already set a secondary text colour, so the palette is changed after
    // the label is made. The error label below is treated the same way.
    QPalette orange = capsText->palette();
    orange.setColor(QPalette::WindowText, QColor(0xd9, 0x6c, 0x00));
    capsText->setPalette(orange);
    capsRow->addWidget(capsText);
    m_capsLockHint->hide();
    fieldBox->addWidget(m_capsLockHint, 0, Qt::AlignHCenter);

    m_error = zqMakeStartupLabel(QString(), ZqStartupTextStyle::caption, form);
    m_error->setObjectName(QStringLiteral("error"));
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, QColor(0xc6, 0x28, 0x28));
    m_error->setPalette(red);
    // As wide as the password field, so that a long message wraps beneath it.
    m_error->setFixedWidth(280);
    m_error->hide();
    fieldBox->addWidget(m_error, 0, Qt::AlignHCenter);
    layout->addLayout(fieldBox);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch();
    auto *cancel = new QPushButton(zqLocalized(QStringLiteral("unlock.cancel")), form);
    cancel->setObjectName(QStringLiteral("cancel"));
    // In a dialog an auto-default button becomes the default one when it gets the focus, and
    // Return would then press Cancel instead of Unlock.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, m_session.get(), &ZqUnlockSession::cancel);
    buttons->addWidget(cancel);
    m_unlock = new QPushButton(zqLocalized(QStringLiteral("unlock.submit")), form);
    m_unlock->setObjectName(QStringLiteral("unlock"));
    m_unlock->setDefault(true);
    connect(m_unlock, &QPushButton::clicked, this, &ZqUnlockViewController::attemptUnlock);
    buttons->addWidget(m_unlock);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_progress = new ZqBusyIndicator(0.8, form);
    m_progress->setObjectName(QStringLiteral("unlockProgress"));
    layout->addWidget(m_progress, 0, Qt::AlignHCenter);
    layout->addStretch();
    m_pages->addWidget(form);

    auto *succeeded = new QWidget(m_pages);
    auto *statusLayout = new QVBoxLayout(succeeded);
    statusLayout->addStretch();
    statusLayout->addWidget(zqMakeLoadingStatusWidget(succeeded));
    statusLayout->addStretch();
    m_pages->addWidget(succeeded);

    // Escape, wherever the focus is in the form, reaches the view unhandled.
    view->installEventFilter(this);
    // Sets the first state: with an empty field Unlock is disabled, and the progress indicator
    // shows only if an attempt is already running.
    updateControls();
    // The field takes the focus once the form has settled on screen, not while it is being laid out.
    QTimer::singleShot(200, m_password, [field = m_password] { field->setFocus(Qt::OtherFocusReason); });
    return view;
}

// Derives the state of the controls afresh from the session and the field, keeping none of its
// own, so it can be called at any time and any number of times.
void ZqUnlockViewController::updateControls()
{
    // The session can signal before loadView() has run; there is nothing to update then.
    if (!m_password)
        return;
    const bool unlocking = m_session->isUnlocking();
    m_password->setEnabled(!unlocking);
    m_unlock->setEnabled(!unlocking && !m_password->text().isEmpty());
    m_progress->setVisible(unlocking);
}

void ZqUnlockViewController::attemptUnlock()
{
    // A second trigger finds the field empty or the session busy and does nothing, so one entry
    // starts one attempt.
    if (!m_password || m_password->text().isEmpty() || m_session->isUnlocking())
        return;
    QString password = m_password->text();
    // Emptied before the attempt so that the session holds the only copy of the text and can overwrite it.
    m_password->clear();
    m_error->hide();
    m_session->attemptUnlock(std::move(password));
    // Reads the session's state again after the call, so the controls are right whether or not
    // unlockingChanged has been emitted by now.
    updateControls();
}

void ZqUnlockViewController::attemptFinished(bool unlocked)
{
    if (!m_password)
        return;
    // Has to come before setFocus() below: the field was disabled during the attempt, and a
    // disabled widget does not take the focus. This relies on the session no longer reporting an
    // attempt when it emits the signal.
    updateControls();
    if (unlocked) {
        // Index 1 is the loading status page. The form stays in the stack, hidden.
        m_pages->setCurrentIndex(1);
        return;
    }
    m_error->setText(zqLocalized(QStringLiteral("unlock.wrongPassword")));
    m_error->show();
    m_password->clear();
    m_password->setFocus(Qt::OtherFocusReason);
}

void ZqUnlockViewController::setCapsLockOn(bool on)
{
    // Stored even without a view, so isCapsLockOn() does not depend on the hint widget.
    m_capsLockOn = on;
    if (m_capsLockHint)
        m_capsLockHint->setVisible(on);
}

bool ZqUnlockViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A key press that the focused child ignores travels up to its parents and so arrives at the
    // view. Returning true ends it here, so Escape does not go on to the widgets around the form.
    if (event->type() == QEvent::KeyPress && watched == view()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_session->cancel();
        return true;
    }
    if (watched == m_password && event->type() == QEvent::KeyPress) {
        if (const std::optional<bool> on = capsLockFromKey(*static_cast<QKeyEvent *>(event)))
            setCapsLockOn(*on);
    }
    // The field still gets every key.
    return ZqViewControllerBase::eventFilter(watched, event);
}
