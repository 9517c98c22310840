#include "shell/U_MensagemPadrao.h"

#include "platform/Settings.h"
#include "platform/ui/Ui.h"
#include "shell/Text.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

TF_MensagemPadrao::TF_MensagemPadrao(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_MensagemPadrao"));
    setWindowTitle(tr("Mensagem"));
    // Dialog border without border icons, always on top.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setFixedSize(710, 295);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    pnlMsg = new QFrame(this);
    pnlMsg->setObjectName(QStringLiteral("pnlMsg"));
    pnlMsg->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlMsg->setLineWidth(3);
    outer->addWidget(pnlMsg);

    auto* inner = new QVBoxLayout(pnlMsg);
    lblMsg = new QLabel(pnlMsg);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    lblMsg->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    lblMsg->setFont(font);
    QPalette red = lblMsg->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblMsg->setPalette(red);
    // A long message (a run's list of bar codes) scrolls instead of being cut off by the fixed size.
    auto* scroll = new QScrollArea(pnlMsg);
    scroll->setObjectName(QStringLiteral("scrMsg"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(lblMsg);
    inner->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSim = new QPushButton(tr("&Sim"), pnlMsg);
    btnSim->setObjectName(QStringLiteral("btnSim"));
    btnOk = new QPushButton(tr("Ok"), pnlMsg);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnNao = new QPushButton(tr("&Não"), pnlMsg);
    btnNao->setObjectName(QStringLiteral("btnNao"));
    for (QPushButton* b : { btnSim, btnOk, btnNao })
        buttons->addWidget(b);
    buttons->addStretch(1);
    inner->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnSim, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(btnNao, &QPushButton::clicked, this, [this] { done(mrNo); });
}

void TF_MensagemPadrao::PlayErrorSound()
{
    try {
        const QString file = app::setting(QStringLiteral("sound/error_file")).toString().trimmed();
        const bool enabled = !file.isEmpty() && QFileInfo(file).isFile();
        if (!enabled || !ui::playSoundFile(file))
            ui::beep();
    } catch (...) {
        // No sound is no reason to keep the message from the user.
    }
}

void TF_MensagemPadrao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // No processEvents() here: an event handled before exec() enters its loop could close
    // the dialog and leave exec() waiting on a hidden window.
    if (DisparaSomErro)
        PlayErrorSound();
}

void ShowStandardMessage(const QString& text, int fontSize, bool playSound)
{
    ui::runOnUiThread([&] {
        // Released when it closes, also when showing it failed.
        auto dialog = std::make_unique<TF_MensagemPadrao>();
        QFont font = dialog->lblMsg->font();
        font.setPointSize(fontSize > 0 ? fontSize : font.pointSize());
        dialog->lblMsg->setFont(font);
        // Carriage returns, alone or before a line feed, break the line as the plant's texts expect.
        QString shown = text::trimBlanks(text);
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        dialog->lblMsg->setText(shown);
        dialog->DisparaSomErro = playSound;
        dialog->btnSim->hide();
        dialog->btnNao->hide();
        dialog->btnOk->show();
        dialog->exec();
    });
}
