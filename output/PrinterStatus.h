#pragma once
// The status of a network label printer (tcp://HOST[:PORT]), asked with the ZPL host status
// query ~HS before a run's first label and after a failed write, so that labels are not sent
// into a printer that cannot print them.
//
// The printer answers three strings, each <STX>...<ETX><CR><LF>. String 1:
// aaa,b,c,dddd,eee,f,g,h,iii,j,k,l where b is the paper out flag, c the pause flag and f the
// receive buffer full flag; string 2: mmm,n,o,p,q,... where o is the head up (open) flag and p the
// ribbon out flag. String 3 carries nothing used here.
//
// Settings ([ports]): status_timeout, seconds the printer has to answer (default 1); a printer
// that does not answer in time, or answers something else, is sent the labels as before (the
// send decides). status_check_off, a comma-separated list of HOST[:PORT] (port 9100 when
// omitted) of printers that are not asked, for printers that do not speak ~HS.
//
// Thread contract: any thread; the query blocks its caller for at most the time-out.
#include <QByteArray>
#include <QString>

#include <optional>

namespace output {

// What the printer reports, the first that applies in this order.
enum class PrinterCondition { Ready, HeadOpen, PaperOut, RibbonOut, Paused, BufferFull };

// The condition an ~HS answer reports; nullopt when strings 1 and 2 are not both there, each
// framed and with their flags as 0 or 1.
std::optional<PrinterCondition> parseHostStatus(const QByteArray& answer);

// What the printer reports and what it still holds: string 1 field eee (formats in the receive
// buffer) and string 2 field uuuuuuuu (labels remaining in the batch being printed).
struct HostStatus {
    PrinterCondition condition = PrinterCondition::Ready;
    int formatsInBuffer = 0;
    qint64 labelsRemaining = 0;
};
// nullopt as parseHostStatus, or when either count is missing or not a number.
std::optional<HostStatus> parseHostStatusDetail(const QByteArray& answer);

// The operator's message for a condition other than Ready; printer: the port name.
QString printerConditionMessage(PrinterCondition condition, const QString& printer);

// Asks the printer a port names; nullopt when the port is not a network printer, its check is
// off, or no well-formed answer came within the time-out.
std::optional<PrinterCondition> queryPrinterCondition(const QString& port);

// As queryPrinterCondition, with the counts.
std::optional<HostStatus> queryHostStatus(const QString& port);

// After a run's last label: asks the printer until it holds nothing (Drained), reports a
// condition other than Ready (Stopped; status tells what it still holds), does not answer
// (Silent: no well-formed answer to the first query, or the port is not a network printer or its
// check is off), or the time given by [ports] confirm_timeout (seconds, default 10) has passed
// (Timeout). Asks every [ports] confirm_interval seconds (default 0.2).
struct DrainResult {
    enum class Outcome { Drained, Stopped, Silent, Timeout };
    Outcome outcome = Outcome::Silent;
    HostStatus status; // the last answer
};
DrainResult waitPrinterDrained(const QString& port);

// Before a run: throws PortError with the condition's message when the port's printer reports
// one other than Ready.
void checkPrinterStatus(const QString& port);

// After a failed write: the condition's message when the port's printer reports one, else
// failure.
QString portFailureReason(const QString& port, const QString& failure);

} // namespace output
