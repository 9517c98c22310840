/*
 * Shows one label preview in a group box. LabelPicture paints the label image centred across the
 * top of the widget, scaled down to fit but never enlarged, and draws a grey frame around it. The
 * pane stacks three things: that picture, a read-only unwrapped text box with the layout's lines,
 * and a plain-text label with the notes. The text box is visible only for classic previews. show()
 * pushes one preview into all three at once.
 */
#include "labels/LabelPreviewPane.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

LabelPicture::LabelPicture(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(160, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void LabelPicture::setImage(const QImage& image)
{
    image_ = image;
    update();
}

void LabelPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (image_.isNull())
        return;
    // Fit, never enlarged: a dot of the label is at most a pixel of the screen.
    const double scale
        = std::min({ 1.0, double(width()) / image_.width(), double(height()) / image_.height() });
    // Example: an 800x400 image in a 600x200 widget gives scale min(1, 0.75, 0.5) = 0.5, so
    // 400x200 drawn at x = (600-400)/2 = 100, y = 0; the picture sits at the top, centred only
    // across.
    const QSize size(int(image_.width() * scale), int(image_.height() * scale));
    const QRect target(QPoint((width() - size.width()) / 2, 0), size);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(target, image_);
    p.setPen(Qt::gray);
    // The frame is shrunk by one pixel at the right and bottom so all four edges fall inside
    // target rather than one past it.
    p.drawRect(target.adjusted(0, 0, -1, -1));
}

LabelPreviewPane::LabelPreviewPane(QWidget* parent)
    : QGroupBox(tr("Pré-visualização"), parent)
{
    setObjectName(QStringLiteral("grbPreview"));
    // The window keeps the height its fields need; the preview takes what room there is.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    auto* layout = new QVBoxLayout(this);
    imgPreview = new LabelPicture(this);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    // Stretch 3 against the lines box's 1: when both show, the picture takes three quarters of the
    // spare height, and the notes label keeps its natural height.
    layout->addWidget(imgPreview, 3);
    memLinhas = new QPlainTextEdit(this);
    memLinhas->setObjectName(QStringLiteral("memLinhas"));
    memLinhas->setReadOnly(true);
    memLinhas->setLineWrapMode(QPlainTextEdit::NoWrap);
    memLinhas->hide();
    layout->addWidget(memLinhas, 1);
    lblNotas = new QLabel(this);
    lblNotas->setObjectName(QStringLiteral("lblNotas"));
    lblNotas->setWordWrap(true);
    lblNotas->setTextFormat(Qt::PlainText);
    layout->addWidget(lblNotas);
}

void LabelPreviewPane::show(const preview::LabelPreview& preview)
{
    imgPreview->setImage(preview.picture.image);
    memLinhas->setVisible(preview.classic);
    memLinhas->setPlainText(preview.lines.join(QLatin1Char('\n')));
    lblNotas->setText(preview::PreviewNotes(preview).join(QLatin1Char('\n')));
}
