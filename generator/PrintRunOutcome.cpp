/*
 * Gathers the results of one print run's jobs under one mutex and shows a single message once the
 * run is over. The run is over when it is closed, every started job has ended and some failure was
 * recorded. Counters and bar-code lists fill the message, and the first failure reason given is
 * the one kept.
 */
#include "generator/PrintRunOutcome.h"

#include "output/PrinterTransport.h"

#include <QCoreApplication>

PrintRunOutcome::PrintRunOutcome(int quantity, std::function<void(const QString& text)> show)
    : quantity_(quantity)
    , show_(std::move(show))
    , systemPrinter_(NewSharedSystemPrinter())
{
}

void PrintRunOutcome::jobStarted()
{
    std::lock_guard lk(m_);
    ++started_;
}

// Both close and jobEnded try to show, because either can come last: jobs may still be running
// when the run closes.
void PrintRunOutcome::close(int labelsNotRecorded)
{
    std::unique_lock lk(m_);
    closed_ = true;
    notRecorded_ = labelsNotRecorded;
    showWhenOverLocked(lk);
}

bool PrintRunOutcome::failed() const
{
    std::lock_guard lk(m_);
    return !reason_.isEmpty();
}

void PrintRunOutcome::labelFailed(const QString& reason, const QString& barCode)
{
    std::lock_guard lk(m_);
    // Only the first reason is kept; an empty reason falls back to a generic failure text.
    if (reason_.isEmpty())
        reason_ = reason.isEmpty() ? QCoreApplication::translate("PrintRunOutcome", "Falha na impressão.")
                                   : reason;
    ++notPrinted_;
    if (!barCode.isEmpty())
        recordedNotPrinted_ << barCode;
}

// A removed label is counted but not listed, since there is no longer a row for the operator to
// reverse.
void PrintRunOutcome::labelNotTried(const QString& barCode, bool removed)
{
    std::lock_guard lk(m_);
    ++notPrinted_;
    if (!removed && !barCode.isEmpty())
        recordedNotPrinted_ << barCode;
}

void PrintRunOutcome::sentNotMarked(const QStringList& barCodes)
{
    std::lock_guard lk(m_);
    sentNotMarked_ += barCodes;
}

void PrintRunOutcome::runFailed(const QString& reason)
{
    std::lock_guard lk(m_);
    if (reason_.isEmpty())
        reason_ = reason.isEmpty() ? QCoreApplication::translate("PrintRunOutcome", "Falha na impressão.")
                                   : reason;
}

void PrintRunOutcome::jobEnded()
{
    std::unique_lock lk(m_);
    ++ended_;
    showWhenOverLocked(lk);
}

QString PrintRunOutcome::reason() const
{
    std::lock_guard lk(m_);
    return reason_;
}

QStringList PrintRunOutcome::recordedNotPrinted() const
{
    std::lock_guard lk(m_);
    return recordedNotPrinted_;
}

QString PrintRunOutcome::message() const
{
    std::lock_guard lk(m_);
    if (reason_.isEmpty())
        return {};
    // Example: quantity 10, two labels not printed and three not recorded gives "5 de 10".
    QString text = QCoreApplication::translate(
        "PrintRunOutcome", "%1 de %2 etiquetas desta impressão não foram impressas.\n%3")
                       .arg(notPrinted_ + notRecorded_)
                       .arg(quantity_)
                       .arg(reason_);
    if (!recordedNotPrinted_.isEmpty())
        text += QCoreApplication::translate("PrintRunOutcome",
                    "\nEtiquetas registradas e não impressas (estorne-as ou imprima-as de novo): ")
            + recordedNotPrinted_.join(QStringLiteral(", "));
    if (!sentNotMarked_.isEmpty())
        text += QCoreApplication::translate("PrintRunOutcome",
                    "\nEtiquetas enviadas à impressora e ainda pendentes no banco (confira-as na impressora "
                    "antes de imprimi-las de novo): ")
            + sentNotMarked_.join(QStringLiteral(", "));
    return text;
}

void PrintRunOutcome::showWhenOverLocked(std::unique_lock<std::mutex>& lk)
{
    // Example: after close, with three jobs started and two ended, this returns; the third
    // jobEnded shows the message. Without a failure reason nothing is ever shown.
    if (shown_ || !closed_ || ended_ < started_ || reason_.isEmpty())
        return;
    // Set before unlocking, so a concurrent close or jobEnded cannot show the message a second
    // time.
    shown_ = true;
    // Unlocked because message() takes the same non-recursive mutex, and show_ then runs without
    // holding the lock.
    lk.unlock();
    const QString text = message();
    if (show_)
        show_(text);
}
