#pragma once
// The label preview of the print-run window: the picture of the label the run would print,
// scaled to the room it has (never enlarged), the formatted lines of classic layouts, and what
// the picture leaves out (commands not drawn, bar codes refused, errors of the layout).
//
// UI thread only.
#include "labels/LabelPreview.h"

#include <QGroupBox>
#include <QImage>

class QLabel;
class QPlainTextEdit;

// The picture, scaled to fit with its proportions.
class LabelPicture : public QWidget {
    Q_OBJECT
public:
    explicit LabelPicture(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    QSize sizeHint() const override { return { 400, 240 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

class LabelPreviewPane : public QGroupBox {
    Q_OBJECT
public:
    explicit LabelPreviewPane(QWidget* parent = nullptr);
    void show(const preview::LabelPreview& preview);
    using QGroupBox::show;

    LabelPicture* imgPreview = nullptr;
    QPlainTextEdit* memLinhas = nullptr; // classic layouts' lines
    QLabel* lblNotas = nullptr;
};
