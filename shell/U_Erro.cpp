/*
 * Handles errors that no other code handled. Translate sends the raw message, cleaned by
 * asServerText, to velox.pkg_erro_mensagem_erro on the Data_Base connection and shows the returned
 * wording in this modal dialog. A lost connection shows the fixed sentence without asking the
 * server. Messages carrying CTB_ONLINE go to handleAccountingInconsistency instead, which records
 * the inconsistencies, runs the report installed through setAccountingReport, then clears the
 * list. The raw text kept in sMensagemTecnica feeds technicalInformation, which the context menu
 * copies to the clipboard. retranslateUi sets every visible text and runs again on each
 * LanguageChange.
 */
#include "shell/U_Erro.h"

#include "platform/Errors.h"
#include "platform/db/Database.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include <memory>

TF_Erro* F_Erro = nullptr;

namespace {

// Shared by every TF_Erro. It stays empty until setAccountingReport stores a function, and while
// it is empty handleAccountingInconsistency throws its "not available" error.
TF_Erro::AccountingReport accountingReport;

const QString kDatabaseAlias = QStringLiteral("Data_Base");

// Draws a white canvas of the given size with a 6-pixel gradient band across the top and a
// one-pixel outline. With the 479x208 dialog, the rectangle is 478x207, and a 1-pixel pen draws
// one pixel beyond it, so the outline lands on column 478 and row 207.
QPixmap backgroundPicture(const QSize& size)
{
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter p(&picture);
    QLinearGradient band(0, 0, 0, 40);
    band.setColorAt(0, QColor(0x1f, 0x3a, 0x7a));
    band.setColorAt(1, QColor(0xd8, 0xe2, 0xf4));
    p.fillRect(QRect(0, 0, size.width(), 6), band);
    p.setPen(QColor(0x1f, 0x3a, 0x7a));
    p.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    return picture;
}

// The server takes text as UTF-8 without NUL bytes; whatever the raw message holds, it goes
// over as valid text (invalid code units become replacement characters).
QString asServerText(const QString& raw)
{
    QString text = raw;
    // Example: "a\0b" becomes "ab". The UTF-8 round trip then turns lone surrogates into
    // replacement characters.
    text.remove(QChar(u'\0'));
    return QString::fromUtf8(text.toUtf8());
}

// Runs one statement of the accounting package on the module's connection.
void runAccountingStatement(const QString& sql)
{
    // No result is read and nothing is caught here, so a failing statement leaves through the
    // caller.
    db::Query query(kDatabaseAlias, sql);
    query.exec();
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Erro"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Every child below is placed by absolute coordinates measured from this fixed size.
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // Created first so that the later siblings stack above this full-size background.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(backgroundPicture(size()));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(16, 20, 32, 32);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(60, 20, 403, 138);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette navy = Memo1->palette();
    navy.setColor(QPalette::Text, QColor(0, 0, 128));
    navy.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(navy);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    // With 479x208 the button sits at (388, 168), leaving margins of 16 to the right and 12 below.
    SpeedButton1->setGeometry(width() - 16 - 75, height() - 12 - 28, 75, 28);
    connect(SpeedButton1, &QToolButton::clicked, this, &TF_Erro::SpeedButton1Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Its text stays empty until retranslateUi runs at the end of the constructor.
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QString());
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, &TF_Erro::Copiarinformaestcnicas1Click);
    Fechar1 = PopupMenu1->addAction(QString());
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({ QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) });
    // With a window context, Enter closes the dialog from any focused child, Memo1 included.
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Fechar1); // Enter closes while the menu is closed
    connect(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);

    // Memo1 and the dialog both open the same menu, and each maps pos from its own coordinates.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { PopupMenu1->exec(Memo1->mapToGlobal(pos)); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { PopupMenu1->exec(mapToGlobal(pos)); });
    // Must come after every widget and action exists, because retranslateUi dereferences them.
    retranslateUi();
}

void TF_Erro::retranslateUi()
{
    setWindowTitle(tr("Mensagem"));
    SpeedButton1->setText(tr("&OK"));
    Copiarinformaestcnicas1->setText(tr("Copiar informações técnicas"));
    Fechar1->setText(tr("Fechar"));
}

void TF_Erro::changeEvent(QEvent* event)
{
    // The dialog is created at start-up, before the host tells the language.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_Erro::Translate(const std::exception& error)
{
    const QString raw = app::messageOf(error);
    // The marker is checked first, so for such errors sMensagemTecnica and Memo1 keep their
    // previous contents and no dialog opens.
    if (raw.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive)) {
        handleAccountingInconsistency();
        return;
    }

    // Stored before the query, so a failing translation query still leaves the new raw text here.
    sMensagemTecnica = raw;
    if (dynamic_cast<const db::ConnectionLost*>(&error)) {
        // Nothing to ask the database: its wording is the module's own.
        Memo1->setPlainText(db::ConnectionLost::sentence());
    } else {
        // The parameter is bound by the name "1" to match the :1 placeholder.
        db::Query query(kDatabaseAlias, QStringLiteral("SELECT velox.pkg_erro_mensagem_erro(:1) AS mensagem"));
        query.bindText(QStringLiteral("1"), asServerText(raw));
        query.open();
        Memo1->setPlainText(query.field(QStringLiteral("mensagem")).toString()); // null: empty text
    }

    // Centers the dialog on the primary screen's usable area; without a primary screen it keeps
    // its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Memo1->setFocus();
    exec();
}

void TF_Erro::handleAccountingInconsistency()
{
    // A failure here stops the handler before the report.
    runAccountingStatement(
        QStringLiteral("SELECT velox_fis.pkg_inconsistencia_contabil_grava_inconsistencia()"));

    // The failure is kept rather than thrown at once, so the clearing below runs after a
    // successful report and after a failed one alike.
    std::exception_ptr reportFailure;
    try {
        if (!accountingReport)
            throw app::Error(tr("O relatório de inconsistências contábeis não está disponível."));
        accountingReport();
    } catch (...) {
        reportFailure = std::current_exception();
    }
    // Whatever happened above (the window is already released): the list is emptied, and
    // then a failure of the report goes on to the caller.
    db::Database* database = &db::Database::require(kDatabaseAlias);
    // Both clearing statements run inside one atomically block. If that block throws, its error
    // leaves instead of the stored report failure.
    database->atomically([] {
        runAccountingStatement(
            QStringLiteral("SELECT velox_fis.pkg_inconsistencia_contabil_zera_inconsistencia()"));
        runAccountingStatement(QStringLiteral("DELETE FROM velox_fis.inconsistencia_contabilizacao"));
    });
    if (reportFailure)
        std::rethrow_exception(reportFailure);
}

// Replaces the function for all instances; storing an empty function brings back the "not
// available" error.
void TF_Erro::setAccountingReport(AccountingReport show) { accountingReport = std::move(show); }

QString TF_Erro::technicalInformation() const
{
    // Every entry, the last included, gets a trailing line break. So an empty Memo1 still gives an
    // empty second line, and the blank third entry separates the two parts.
    const QString lines[] = {
        tr("****** Mensagem Exibida ******"),
        Memo1->toPlainText(),
        QString(),
        tr("****** Mensagem Técnica ******"),
        sMensagemTecnica,
    };
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

// Closes with Accepted, ending the exec() in Translate; Fechar1 uses the same slot.
void TF_Erro::SpeedButton1Click() { done(QDialog::Accepted); }

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QGuiApplication::clipboard()->setText(technicalInformation());
}
