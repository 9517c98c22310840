#pragma once
// A picture of a ZPL label as the printer would draw it, for previews: the commands the plant's
// layouts use (format, home, print width, label length, field origin and typeset, scalable and
// bitmap fonts with rotation, field blocks, field data with hexadecimal escapes, field reverse,
// boxes, lines, circles and ellipses, ^GF graphics and stored ~DG images recalled with ^XG, bar
// code defaults, Code 128, EAN-13, Interleaved 2 of 5, Code 39, QR Code and Data Matrix through
// libzint, the print quantity and the UTF-8 character set).
//
// Templates are data and may be wrong: a command the renderer does not know is skipped and
// listed, a bar code its symbology refuses is drawn as a marked box with the reason, and a label
// larger than the printer's maximum is refused with a message instead of a picture. Nothing here
// writes or sends anything.
//
// Thread contract: any thread (QImage and QPainter on images only); a ZplImageStore belongs to
// one thread at a time. Text is drawn with the application's fonts, so a QGuiApplication must
// exist.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace zpl {

// Images downloaded to the printer's memory (~DG), by their stored name ("R:LOGO.GRF").
class ZplImageStore {
public:
    // Runs the ~DG downloads of zpl (an image-upload file or a label) into the store.
    void load(const QByteArray& zpl);
    void add(const QString& name, const QImage& image);
    // nullptr when the printer would not know the image.
    const QImage* find(const QString& name) const;
    int count() const { return static_cast<int>(images_.size()); }
    QStringList names() const; // sorted
    // The stored name as the printer keys it: device (R: when omitted), upper case, .GRF when
    // the extension is missing.
    static QString normalName(const QString& name);

private:
    QHash<QString, QImage> images_;
};

struct RenderOptions {
    int dpi = 203;
    // The printer's largest label: wider or longer labels are refused. A label without ^PW or
    // ^LL is as wide or long as what it draws.
    double maxWidthInches = 4.1; // the common industrial print head (832 dots at 203 dpi)
    double maxLengthInches = 39.0;
    const ZplImageStore* images = nullptr; // stored images known to the printer
};

struct RenderedField {
    enum Kind { Text, BarCode, Graphic };
    Kind kind = Text;
    QRect box; // where the field was drawn, in dots
    QString data; // text or bar code data as the printer reads it
    QString symbology; // bar codes: "Code 128", "EAN-13", ...
    QString problem; // why it was not drawn as asked (bar code data refused, image unknown)
};

struct RenderResult {
    QImage image; // null when refused
    QSize sizeDots;
    int dpi = 203;
    int labels = 0; // formats (^XA ... ^XZ) in the text; the picture shows the first
    int quantity = 1; // ^PQ of the first label
    QStringList skipped; // commands not drawn, each once, in order ("^XY")
    QString refused; // why there is no picture
    QList<RenderedField> fields;
};

RenderResult Render(const QByteArray& zpl, const RenderOptions& options = {});

// The printer's dots for a resolution code of the layout settings ("1" 203, "2" 300, "3" 600).
int DpiOfResolution(const QString& code);

} // namespace zpl
