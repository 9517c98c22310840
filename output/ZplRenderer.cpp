/*
 * Turns ZPL label text into a preview image plus a list of what each field drew. splitCommands
 * cuts the text into commands, and Renderer::command reads them in order while keeping the state
 * that later fields use: origin, fonts, bar code settings, reverse and field block. ^FS and ^XZ
 * clear the per-field part of that state. Each drawn field adds an Op, which holds its bounds and
 * a painting closure, together with a RenderedField entry. run then sizes the label from ^PW/^LL,
 * or from the ops' extent, and paints every op onto a white image. Only the first label is drawn.
 * ~DG downloads go into a ZplImageStore, which ^XG and ^IM look up by normal name.
 */
#include "output/ZplRenderer.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zpl {

namespace {

    // Bounds on what a template can ask for, so that a wrong one cannot exhaust the machine: the
    // printer has no larger values either.
    constexpr int kMaxCoordinate = 32000;
    // The image bound applies both to the byte counts a command declares and to the bytes that are
    // actually decoded.
    constexpr qsizetype kMaxImageBytes = 4 * 1024 * 1024; // one ~DG or ^GF
    constexpr int kMaxTextChars = 4096; // more than a print head holds
    constexpr int kMaxBarCodeBytes = 4096;

    // Gives 0..15 for a hexadecimal digit of either case and -1 for anything else; callers use the
    // -1 both to reject a character and to test the two digits after an indicator.
    int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    }

    // Whole number of a parameter; fallback when empty or not a number; clamped to the ZPL range.
    int intParam(const QList<QByteArray>& p, int i, int fallback, int low = 0, int high = kMaxCoordinate)
    {
        if (i >= p.size())
            return fallback;
        bool ok = false;
        const QByteArray s = p.at(i).trimmed();
        const double v = s.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return fallback;
        return static_cast<int>(std::clamp(std::round(v), double(low), double(high)));
    }

    // First non-blank character, upper-cased, so "yes" and "y" both give 'Y'; a missing or blank
    // parameter gives the fallback.
    char charParam(const QList<QByteArray>& p, int i, char fallback)
    {
        if (i >= p.size())
            return fallback;
        const QByteArray s = p.at(i).trimmed();
        return s.isEmpty() ? fallback : static_cast<char>(std::toupper(static_cast<unsigned char>(s.at(0))));
    }

    // Only a parameter starting with Y counts as yes; "N", "X" or any other letter is no, and only
    // a missing or blank parameter takes the fallback.
    bool yesParam(const QList<QByteArray>& p, int i, bool fallback)
    {
        return charParam(p, i, fallback ? 'Y' : 'N') == 'Y';
    }

    // The rows of a ZPL hexadecimal graphic (~DG, ^GF A), with the printer's compression: G..Y and
    // g..z repeat the next digit, ',' ends a row with zeros, '!' with ones, ':' repeats the row
    // before. A bitmap: bit 1 is a black dot.
    QImage hexBitmap(const QByteArray& data, int totalBytes, int bytesPerRow)
    {
        // A zero or negative size, or a declared size over the bound, gives a null image, which
        // callers treat as "not loaded".
        if (bytesPerRow <= 0 || totalBytes <= 0 || totalBytes > kMaxImageBytes)
            return {};
        // Leftover bytes are dropped: 100 bytes at 30 per row give 3 rows, and the last 10 bytes
        // are not drawn.
        const int rows = totalBytes / bytesPerRow;
        if (rows <= 0)
            return {};
        const int rowDigits = bytesPerRow * 2;
        QImage image(bytesPerRow * 8, rows, QImage::Format_Mono);
        // Colour index 0 is white and 1 is black, so fill(0) clears the image to white and each
        // set bit becomes a black dot.
        image.setColorTable({ qRgb(255, 255, 255), qRgb(0, 0, 0) });
        image.fill(0);
        // previous starts as all zeros, so a ':' before any row has ended repeats a white row.
        QByteArray row, previous(rowDigits, '0');
        row.reserve(rowDigits);
        int y = 0;
        int repeat = 0;
        // Pads an unfinished row with the fill digit and packs each pair of digits into one byte
        // of the scan line. It keeps the row for ':' and moves on; once every row is filled, later
        // calls do nothing.
        const auto endRow = [&](char fill) {
            if (y >= rows)
                return;
            while (row.size() < rowDigits)
                row.append(fill);
            uchar* line = image.scanLine(y);
            for (int b = 0; b < bytesPerRow; ++b)
                line[b] = static_cast<uchar>(hexValue(row.at(2 * b)) * 16 + hexValue(row.at(2 * b + 1)));
            previous = row;
            row.clear();
            ++y;
        };
        // Characters other than digits, count letters and ',', '!' or ':' (blanks and line ends,
        // for example) are passed over.
        for (const char c : data) {
            if (y >= rows)
                break;
            // Count letters add up until a digit comes: 'G' is 1 through 'Y' 19, and 'g' is 20
            // through 'z' 400. So "gHF" writes 22 F digits.
            if (c >= 'G' && c <= 'Y') {
                repeat += c - 'G' + 1;
            } else if (c >= 'g' && c <= 'z') {
                repeat += (c - 'g' + 1) * 20;
            } else if (hexValue(c) >= 0) {
                // A digit with no count is written once. A run that passes the row's end is cut
                // there and does not carry into the next row.
                const int n = std::max(1, repeat);
                repeat = 0;
                for (int i = 0; i < n && row.size() < rowDigits; ++i)
                    row.append(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
                // A row that reaches its full number of digits ends at once, with no separator
                // needed.
                if (row.size() == rowDigits)
                    endRow('0');
            } else if (c == ',') {
                repeat = 0;
                endRow('0');
            } else if (c == '!') {
                repeat = 0;
                endRow('F');
            } else if (c == ':') {
                repeat = 0;
                // ':' drops any partly written row and repeats the last finished row in full.
                row = previous;
                endRow('0');
            }
        }
        // Digits left at the end form a last row padded with zeros; rows that were never reached
        // stay white from the fill.
        if (!row.isEmpty())
            endRow('0');
        return image;
    }

    // Raw bitmap bytes (^GF B, or decoded :B64: / :Z64:).
    QImage binaryBitmap(const QByteArray& bytes, int bytesPerRow)
    {
        if (bytesPerRow <= 0 || bytes.isEmpty() || bytes.size() > kMaxImageBytes)
            return {};
        // Rows are whole multiples of bytesPerRow; a trailing partial row is dropped.
        const int rows = static_cast<int>(bytes.size() / bytesPerRow);
        if (rows <= 0)
            return {};
        QImage image(bytesPerRow * 8, rows, QImage::Format_Mono);
        image.setColorTable({ qRgb(255, 255, 255), qRgb(0, 0, 0) });
        for (int y = 0; y < rows; ++y)
            std::copy_n(bytes.constData() + qsizetype(y) * bytesPerRow, bytesPerRow, image.scanLine(y));
        return image;
    }

    // Graphic data: hexadecimal, or base64 (":B64:") or zlib in base64 (":Z64:") followed by ":crc".
    QImage graphicData(const QByteArray& data, int totalBytes, int bytesPerRow)
    {
        const QByteArray d = data.trimmed();
        // Without the ":B64:" or ":Z64:" marker, the data is read as hexadecimal with the
        // printer's compression.
        const bool b64 = d.startsWith(":B64:"), z64 = d.startsWith(":Z64:");
        if (!b64 && !z64)
            return hexBitmap(d, totalBytes, bytesPerRow);
        QByteArray body = d.mid(5);
        // The CRC after the second colon is cut off and not checked.
        const qsizetype crc = body.indexOf(':');
        if (crc >= 0)
            body.truncate(crc);
        QByteArray bytes = QByteArray::fromBase64(body);
        // qUncompress expects a 4-byte big-endian expected length before the zlib stream, so the
        // declared total is written there; a total of zero or one over the bound gives a null
        // image.
        if (z64) {
            if (totalBytes <= 0 || totalBytes > kMaxImageBytes)
                return {};
            QByteArray sized(4, '\0');
            sized[0] = char((totalBytes >> 24) & 0xFF);
            sized[1] = char((totalBytes >> 16) & 0xFF);
            sized[2] = char((totalBytes >> 8) & 0xFF);
            sized[3] = char(totalBytes & 0xFF);
            bytes = qUncompress(sized + bytes);
        }
        // Decoded bytes beyond the declared total are cut; a total of zero leaves them as decoded
        // (base64 only, since ":Z64:" already refused it).
        if (bytes.size() > totalBytes && totalBytes > 0)
            bytes.truncate(totalBytes);
        return binaryBitmap(bytes, bytesPerRow);
    }

    // One command of the text: its prefix and code ("^FO", "~DG", "^A0") and what follows it up to
    // the next command.
    struct Command {
        QByteArray code;
        QByteArray body;
    };

    // Both '^' and '~' start a command.
    bool isPrefix(char c) { return c == '^' || c == '~'; }

    // Text before the first prefix is ignored. Each command takes its prefix plus up to two
    // upper-cased characters as its code, and everything up to the next prefix as its body, line
    // ends included. For example "^XA^fo10,20^FDHi^FS" gives ^XA, ^FO "10,20", ^FD "Hi" and ^FS,
    // and "^A0N,30" gives code ^A0 with body "N,30".
    std::vector<Command> splitCommands(const QByteArray& zpl)
    {
        std::vector<Command> out;
        qsizetype i = zpl.indexOf('^');
        const qsizetype tilde = zpl.indexOf('~');
        // Starts at whichever prefix comes first; with neither present i stays -1 and no command
        // is produced.
        if (i < 0 || (tilde >= 0 && tilde < i))
            i = tilde;
        while (i >= 0 && i < zpl.size()) {
            const char prefix = zpl.at(i);
            qsizetype j = i + 1;
            QByteArray code(1, prefix);
            // Commands are two characters, but the font command is ^A followed by the font's name.
            for (int k = 0; k < 2 && j < zpl.size() && !isPrefix(zpl.at(j)); ++k, ++j) {
                const char c = zpl.at(j);
                if (c == '\r' || c == '\n')
                    break;
                code.append(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
            }
            qsizetype end = j;
            while (end < zpl.size() && !isPrefix(zpl.at(end)))
                ++end;
            out.push_back({ code, zpl.mid(j, end - j) });
            i = end;
        }
        return out;
    }

    // Line ends are removed anywhere in the body before it is split on commas. An empty body gives
    // one empty parameter, and blanks stay for the callers to trim.
    QList<QByteArray> params(const QByteArray& body)
    {
        QByteArray clean = body;
        clean.replace('\r', QByteArray()).replace('\n', QByteArray());
        return clean.split(',');
    }

    // Field data with the hexadecimal indicator of ^FH: indicator + two digits is that byte; an
    // indicator not followed by two digits stays as written.
    QByteArray unescapeHex(const QByteArray& data, char indicator)
    {
        // With indicator '_', "_41BC" gives "ABC"; "_4" or "_XY" are copied unchanged.
        QByteArray out;
        out.reserve(data.size());
        for (qsizetype i = 0; i < data.size(); ++i) {
            if (data.at(i) == indicator && i + 2 < data.size() + 0 && hexValue(data.at(i + 1)) >= 0
                && hexValue(data.at(i + 2)) >= 0) {
                out.append(static_cast<char>(hexValue(data.at(i + 1)) * 16 + hexValue(data.at(i + 2))));
                i += 2;
            } else {
                out.append(data.at(i));
            }
        }
        return out;
    }

    // The defaults match bitmap font A's 9×5 cell. A width of 0 means "follow the height": the
    // bitmap path reuses the height's magnification, and the scalable path keeps the natural
    // width.
    struct FontSpec {
        char name = 'A';
        char orientation = 'N';
        int height = 9;
        int width = 5;
    };

    // Base cell (height, width) of the bitmap fonts at 203 dpi.
    bool bitmapCell(char name, int& h, int& w)
    {
        switch (name) {
        case 'A':
            h = 9;
            w = 5;
            return true;
        case 'B':
            h = 11;
            w = 7;
            return true;
        case 'C':
        case 'D':
            h = 18;
            w = 10;
            return true;
        case 'E':
            h = 28;
            w = 15;
            return true;
        case 'F':
            h = 26;
            w = 13;
            return true;
        case 'G':
            h = 60;
            w = 40;
            return true;
        case 'H':
            h = 21;
            w = 13;
            return true;
        default:
            return false;
        }
    }

    // A drawn element: where it lands (for the label's extent) and how to draw it.
    struct Op {
        QRect bounds;
        std::function<void(QPainter&)> paint;
    };

    // Maps the unrotated field (0,0)-(w,h) onto the label at origin for a ZPL orientation.
    QTransform orient(QPoint origin, char orientation, double w, double h, QRect* bounds)
    {
        QTransform t;
        switch (orientation) {
        case 'R':
            t.translate(origin.x() + h, origin.y());
            t.rotate(90);
            *bounds = QRect(origin, QSize(int(std::ceil(h)), int(std::ceil(w))));
            break;
        case 'I':
            t.translate(origin.x() + w, origin.y() + h);
            t.rotate(180);
            *bounds = QRect(origin, QSize(int(std::ceil(w)), int(std::ceil(h))));
            break;
        case 'B':
            t.translate(origin.x(), origin.y() + w);
            t.rotate(270);
            *bounds = QRect(origin, QSize(int(std::ceil(h)), int(std::ceil(w))));
            break;
        default:
            t.translate(origin.x(), origin.y());
            *bounds = QRect(origin, QSize(int(std::ceil(w)), int(std::ceil(h))));
        }
        return t;
    }

    // Holds a ^B command and its parameters until the field's data arrives with ^FD or ^FV.
    struct BarCodeSpec {
        QByteArray command; // "^BC"
        QList<QByteArray> p;
    };

    // Made for a single run: all state starts at its defaults and only grows through the commands
    // of one text.
    class Renderer {
    public:
        Renderer(const RenderOptions& options)
            : options_(options)
        {
            // Starts from the images in the options, when given, so that ~DG commands in this text
            // add to the renderer's own store.
            if (options_.images)
                images_ = *options_.images;
        }

        RenderResult run(const QByteArray& zpl);

    private:
        void command(const Command& c);
        void field(const QByteArray& data);
        void text(const QString& value);
        void barCode(const QByteArray& data);
        void problemBox(QRect box, const QString& reason, const QString& data, const QString& symbology);
        void graphicBox(const QList<QByteArray>& p);
        void graphicShape(const QByteArray& code, const QList<QByteArray>& p);
        void image(const QImage& img, int mx, int my, const QString& name);
        // Lists each unhandled code once, in the order first met.
        void skip(const QByteArray& code)
        {
            const QString name = QString::fromLatin1(code);
            if (!skippedSet_.contains(name)) {
                skippedSet_.insert(name);
                result_.skipped << name;
            }
        }
        // The field's place is ^LH's label home plus ^FO/^FT's offset.
        QPoint origin() const { return QPoint(home_.x() + fo_.x(), home_.y() + fo_.y()); }
        QFont fontFor(const FontSpec& f, double& scaleX) const;
        bool reversed() const { return fieldReverse_ || labelReverse_; }
        // Runs at ^FS and ^XZ. Origin, label home, default font, ^BY values and block sizes carry
        // over to the next field, but the block itself, ^FH, ^FR, a pending bar code or problem,
        // ^FT and a field font do not.
        void endField()
        {
            fieldBlock_ = false;
            hexIndicator_ = 0;
            fieldReverse_ = false;
            pendingBarCode_.reset();
            pendingProblem_.clear();
            typeset_ = false;
            fieldFont_.reset();
        }

        RenderOptions options_;
        ZplImageStore images_;
        RenderResult result_;
        QSet<QString> skippedSet_;
        std::vector<Op> ops_;

        // True between ^XA and ^XZ.
        bool inFormat_ = false;
        bool firstDone_ = false; // the first label has been read: later ones are only counted
        // -1 means not given, so run measures the drawn extent instead.
        int printWidth_ = -1, labelLength_ = -1;
        QPoint home_;
        QPoint fo_;
        bool typeset_ = false; // ^FT: the origin is the baseline (text) or the bottom (bar codes)
        FontSpec defaultFont_;
        std::optional<FontSpec> fieldFont_;
        // Set by ^FW; used by fonts and bar codes that give no orientation of their own.
        char fieldOrientation_ = 'N';
        int moduleWidth_ = 2;
        double ratio_ = 3.0;
        int barHeight_ = 10;
        bool fieldBlock_ = false;
        int blockWidth_ = 0, blockLines_ = 1, blockSpacing_ = 0;
        char blockJustify_ = 'L';
        // 0 means no ^FH for the current field.
        char hexIndicator_ = 0;
        bool fieldReverse_ = false, labelReverse_ = false;
        // Set by ^CI; 28 makes field data UTF-8, any other value Latin-1.
        int charset_ = 0;
        std::optional<BarCodeSpec> pendingBarCode_;
        QString pendingProblem_; // a command of the field that cannot be drawn (its data shows the place)
    };

    // Example for bitmap font D (cell 18×10) at height 40 and width 20: 40/18 rounds to 2 and
    // 20/10 to 2, so the font is 36 pixels high. scaleX then stretches the '0' advance to 20 dots.
    QFont Renderer::fontFor(const FontSpec& f, double& scaleX) const
    {
        QFont font;
        int cellH = 0, cellW = 0;
        double h = std::max(1, f.height);
        // A width of 0 means no width given.
        double w = f.width > 0 ? f.width : 0;
        if (bitmapCell(f.name, cellH, cellW)) {
            // Bitmap fonts magnify their cell by whole numbers.
            const int mh = std::max(1, int(std::lround(h / cellH)));
            // Without a width, the width magnification follows the height's.
            const int mw = w > 0 ? std::max(1, int(std::lround(w / cellW))) : mh;
            h = cellH * mh;
            w = cellW * mw;
            font.setFamilies({ QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono") });
            font.setBold(true);
            font.setPixelSize(int(std::max(1.0, h)));
            QFontMetricsF fm(font);
            const double natural = std::max(1.0, fm.horizontalAdvance(QLatin1Char('0')));
            scaleX = w / natural;
            return font;
        }
        // '@' and digits 1–9 get a regular face; '0' and letters without a bitmap cell get the
        // narrow face, and only '0' is bold.
        if (f.name == '@' || (f.name >= '1' && f.name <= '9'))
            font.setFamilies({ QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans") });
        else
            font.setFamilies({ QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans") });
        font.setBold(f.name == '0');
        font.setHintingPreference(QFont::PreferNoHinting);
        // The printer's scalable font is a condensed face whose capitals take about four fifths of
        // the cell height; this size and squeeze give the same capitals and line widths.
        font.setPixelSize(std::max(1, int(std::lround(h * 1.08))));
        scaleX = (w > 0 ? w / h : 1.0) * 0.96;
        return font;
    }

    void Renderer::text(const QString& value)
    {
        // A ^A font of this field wins; otherwise the ^CF default applies.
        const FontSpec f = fieldFont_.value_or(defaultFont_);
        double sx = 1;
        const QFont font = fontFor(f, sx);
        const QFontMetricsF fm(font);
        // A line is one cell high, the capitals' tops at the cell's top.
        const double lineH = std::max(1, fieldFont_.value_or(defaultFont_).height);
        const double ascent = fm.capHeight();
        // Text past the limit is dropped before it is measured or recorded.
        QString v = value.left(kMaxTextChars);

        QStringList lines;
        double boxW = 0;
        if (fieldBlock_) {
            // Words wrap into the block's width; "\&" breaks the line; lines past the block's count
            // are not printed.
            const double width = std::max(1, blockWidth_);
            // Within each part, words are added while the scaled width fits; a single word wider
            // than the block still gets a line of its own, unbroken.
            for (const QString& para : v.split(QStringLiteral("\\&"))) {
                QString line;
                for (const QString& word : para.split(QLatin1Char(' '))) {
                    const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
                    if (!line.isEmpty() && fm.horizontalAdvance(candidate) * sx > width) {
                        lines << line;
                        line = word;
                    } else {
                        line = candidate;
                    }
                }
                lines << line;
            }
            // Extra wrapped lines are removed from the end, keeping at least one.
            while (lines.size() > std::max(1, blockLines_))
                lines.removeLast();
            boxW = width;
        } else {
            lines << v;
            // Outside a block the text is one line, as wide as its scaled advance.
            boxW = fm.horizontalAdvance(v) * sx;
        }
        // Example for a block with 3 lines at height 20 and spacing 4: step 24, box height 24 × 3
        // − 4 = 68.
        const double step = lineH + blockSpacing_ * (fieldBlock_ ? 1 : 0);
        const double boxH = step * lines.size() - (fieldBlock_ ? blockSpacing_ : 0);
        QPoint at = origin();
        // Each line is later drawn at i × step + ascent, so moving up by the cap height puts the
        // first baseline on the ^FT origin.
        if (typeset_)
            at.ry() -= int(std::lround(ascent)); // ^FT: the origin is the first line's baseline
        QRect bounds;
        const QTransform t = orient(at, f.orientation, boxW, boxH, &bounds);
        const bool reverse = reversed();
        const char justify = fieldBlock_ ? blockJustify_ : 'L';
        // Widths are in label dots (scaled by sx) so justification can be done against boxW.
        const std::vector<double> widths = [&] {
            std::vector<double> ws;
            for (const QString& l : lines)
                ws.push_back(fm.horizontalAdvance(l) * sx);
            return ws;
        }();
        // Over 400 pixels, text is filled as a path instead of drawn as glyphs.
        const bool large = font.pixelSize() > 400;
        // With reverse, Difference mode and white ink invert what lies under the text, so black
        // turns white and white turns black.
        ops_.push_back({ bounds, [=](QPainter& p) {
                            p.save();
                            p.setTransform(t, true);
                            p.scale(sx, 1);
                            p.setFont(font);
                            if (reverse)
                                p.setCompositionMode(QPainter::CompositionMode_Difference);
                            const QColor color = reverse ? Qt::white : Qt::black;
                            p.setPen(color);
                            for (int i = 0; i < lines.size(); ++i) {
                                double x = 0;
                                if (justify == 'C')
                                    x = (boxW - widths[size_t(i)]) / 2;
                                else if (justify == 'R')
                                    x = boxW - widths[size_t(i)];
                                // The painter is already scaled by sx, so the justified x is
                                // divided back into unscaled units.
                                const QPointF base(x / sx, i * step + ascent);
                                if (large) {
                                    // Very large glyphs as outlines: no glyph cache of that size.
                                    QPainterPath path;
                                    path.addText(base, font, lines.at(i));
                                    p.fillPath(path, color);
                                } else {
                                    p.drawText(base, lines.at(i));
                                }
                            }
                            p.restore();
                        } });
        // The recorded text is the truncated value, before wrapping.
        result_.fields.append({ RenderedField::Text, bounds, v, {}, {} });
    }

    // Draws a pink box with a red border and the reason wrapped inside it, with a font a quarter
    // of the box's height clamped to 8..24 pixels. It records a BarCode entry, which the ^XG/^IM
    // path then changes to Graphic.
    void Renderer::problemBox(QRect box, const QString& reason, const QString& data, const QString& symbology)
    {
        ops_.push_back({ box, [=](QPainter& p) {
                            p.save();
                            QPen pen(QColor(200, 0, 0));
                            pen.setWidth(2);
                            p.setPen(pen);
                            p.setBrush(QColor(255, 220, 220));
                            p.drawRect(box.adjusted(1, 1, -1, -1));
                            QFont font(QStringLiteral("Liberation Sans"));
                            font.setPixelSize(std::clamp(box.height() / 4, 8, 24));
                            p.setFont(font);
                            p.drawText(box.adjusted(4, 2, -4, -2),
                                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, reason);
                            p.restore();
                        } });
        result_.fields.append({ RenderedField::BarCode, box, data, symbology, reason });
    }

    namespace {

        // Creates the zint symbol with the wrapper and deletes it when the wrapper goes out of
        // scope. module() reads bit (col mod 8) of byte col/8 in the row.
        struct ZintSymbol {
            zint_symbol* s = ZBarcode_Create();
            ~ZintSymbol() { ZBarcode_Delete(s); }
            bool module(int row, int col) const { return (s->encoded_data[row][col >> 3] >> (col & 7)) & 1; }
        };

        // Code 128 field data with the printer's invocation codes (">" + character): the start subset
        // and the characters written with ">"; a subset change inside the data leaves the choice to the
        // encoder.
        QByteArray code128Data(const QByteArray& data, bool& subsetB)
        {
            QByteArray out;
            subsetB = true;
            for (qsizetype i = 0; i < data.size(); ++i) {
                if (data.at(i) == '>' && i + 1 < data.size()) {
                    const char c = data.at(i + 1);
                    ++i;
                    switch (c) {
                    case '0':
                        out.append('>');
                        break;
                    case ':':
                        break; // start in subset B
                    case ';': // subset A, subset C, switches and FNC codes: the encoder chooses
                    case '9':
                    case '5':
                    case '6':
                    case '7':
                    case '8':
                    case '1':
                    case '2':
                    case '3':
                    case '4':
                        subsetB = false;
                        break;
                    default:
                        out.append('>').append(c);
                    }
                } else {
                    out.append(data.at(i));
                }
            }
            return out;
        }

    } // namespace

    void Renderer::barCode(const QByteArray& rawData)
    {
        // Only called when a bar code is pending, which field() checks first.
        const BarCodeSpec spec = *pendingBarCode_;
        const QList<QByteArray>& p = spec.p;
        QByteArray data = rawData.left(kMaxBarCodeBytes);
        ZintSymbol z;
        zint_symbol* s = z.s;
        s->input_mode = UNICODE_MODE;
        // The first parameter is the orientation, defaulting to ^FW's.
        char orientation = charParam(p, 0, fieldOrientation_);
        int height = barHeight_;
        bool interpretation = true, above = false;
        bool twoD = false;
        int module = moduleWidth_;
        QString name;
        if (spec.command == "^BC") {
            height = intParam(p, 1, barHeight_, 1);
            interpretation = yesParam(p, 2, true);
            above = yesParam(p, 3, false);
            const char mode = charParam(p, 5, 'N');
            bool subsetB = true;
            // Only modes N and U read the invocation codes; any other mode hands the data to the
            // encoder's automatic subset choice.
            if (mode == 'N' || mode == 'U') {
                data = code128Data(data, subsetB);
            } else {
                subsetB = false;
            }
            s->symbology = subsetB ? BARCODE_CODE128B : BARCODE_CODE128;
            // Data mode passes the bytes to zint unchanged.
            s->input_mode = DATA_MODE;
            name = QStringLiteral("Code 128");
        } else if (spec.command == "^BE") {
            height = intParam(p, 1, barHeight_, 1);
            interpretation = yesParam(p, 2, true);
            above = yesParam(p, 3, false);
            s->symbology = BARCODE_EANX;
            // Twelve digits, the printer adds the check digit.
            data = data.left(12);
            while (data.size() < 12)
                data.prepend('0');
            name = QStringLiteral("EAN-13");
        } else if (spec.command == "^B2") {
            height = intParam(p, 1, barHeight_, 1);
            interpretation = yesParam(p, 2, true);
            above = yesParam(p, 3, false);
            s->symbology = BARCODE_C25INTER;
            // The ZPL check-digit parameter maps onto the encoder's option_2.
            if (yesParam(p, 4, false))
                s->option_2 = 1;
            name = QStringLiteral("Interleaved 2 of 5");
        } else if (spec.command == "^B3") {
            height = intParam(p, 2, barHeight_, 1);
            interpretation = yesParam(p, 3, true);
            above = yesParam(p, 4, false);
            s->symbology = BARCODE_CODE39;
            if (yesParam(p, 1, false))
                s->option_2 = 1;
            name = QStringLiteral("Code 39");
        } else if (spec.command == "^BQ") {
            orientation = 'N';
            twoD = true;
            // Default module size by resolution: 150 dpi and below 1, up to 200 dpi 2, up to 300
            // dpi 3 (so 203 dpi gives 3), above that 6.
            const int fallback = options_.dpi <= 150 ? 1
                : options_.dpi <= 200                ? 2
                : options_.dpi <= 300                ? 3
                                                     : 6;
            module = intParam(p, 2, fallback, 1, 100);
            s->symbology = BARCODE_QRCODE;
            // "QA,data": error correction, input mode, then the data.
            const qsizetype comma = data.indexOf(',');
            char level = 'Q';
            if (comma >= 0 && comma <= 3) {
                if (comma >= 1)
                    level = static_cast<char>(std::toupper(static_cast<unsigned char>(data.at(0))));
                const bool manual = comma >= 2 && std::toupper(static_cast<unsigned char>(data.at(1))) == 'M';
                data = data.mid(comma + 1);
                if (manual && !data.isEmpty()) {
                    const char m = static_cast<char>(std::toupper(static_cast<unsigned char>(data.at(0))));
                    data = data.mid(m == 'B' ? 5 : 1);
                }
            }
            // Levels L, M, Q and H map to 1..4; an unknown letter is treated as Q.
            s->option_1 = level == 'L' ? 1 : level == 'M' ? 2 : level == 'H' ? 4 : 3;
            name = QStringLiteral("QR Code");
        } else if (spec.command == "^BX") {
            twoD = true;
            // Data Matrix takes its module size from the first parameter, with at least 2 dots by
            // default, and asks for a square symbol.
            module = intParam(p, 1, std::max(2, moduleWidth_), 1, 100);
            s->symbology = BARCODE_DATAMATRIX;
            s->option_3 = DM_SQUARE;
            name = QStringLiteral("Data Matrix");
        }
        // The encoder's text is turned off; this code draws the interpretation line itself.
        s->show_hrt = 0;

        QPoint at = origin();
        // ^FT puts a linear bar code's bottom at the origin, so the top moves up by the bar
        // height. 2D symbols keep the origin as their top.
        if (typeset_ && !twoD)
            at.ry() -= height;
        // The placeholder's size is an estimate: 25 modules square for 2D, and max(60, (bytes × 11
        // + 35) × module) wide for linear codes, so 10 bytes at module 2 give 290 dots.
        const auto refuse = [&](const QString& reason) {
            const int w = twoD ? 25 * module : std::max(60, int(data.size() * 11 + 35) * module);
            const int h = twoD ? 25 * module : height;
            QRect bounds;
            orient(at, orientation, w, h, &bounds);
            problemBox(bounds, reason, QString::fromUtf8(rawData), name);
        };
        if (data.isEmpty()) {
            refuse(QCoreApplication::translate("ZplRenderer", "Código de barras %1 sem dados.").arg(name));
            return;
        }
        const int rc
            = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
        // Warnings below ZINT_ERROR still draw; errors, or a symbol with no width or rows, show
        // the encoder's message in a problem box.
        if (rc >= ZINT_ERROR || s->width <= 0 || s->rows <= 0) {
            refuse(QCoreApplication::translate("ZplRenderer", "Código de barras %1 recusado: %2")
                       .arg(name, QString::fromUtf8(s->errtxt)));
            return;
        }

        // The symbol's dark modules as rectangles, row runs merged.
        std::vector<QRect> bars;
        // Drawing is capped at 200 rows and 1152 columns.
        const int rows = std::min(s->rows, 200);
        const int cols = std::min(s->width, 1152);
        const int rowH = twoD ? module : height;
        // A linear symbol reads only row 0 and draws each bar at full height. For example, three
        // dark modules from column 4 at module 2 give one rectangle at x 8, 6 dots wide.
        for (int r = 0; r < (twoD ? rows : 1); ++r)
            for (int c = 0; c < cols;) {
                if (!z.module(r, c)) {
                    ++c;
                    continue;
                }
                int e = c;
                while (e < cols && z.module(r, e))
                    ++e;
                bars.emplace_back(c * module, r * rowH, (e - c) * module, rowH);
                c = e;
            }
        const double symbolW = double(cols) * module;
        const double symbolH = twoD ? double(rows) * module : height;
        QString hrt;
        QFont hrtFont(QStringLiteral("Liberation Sans Narrow"));
        double hrtH = 0;
        if (!twoD && interpretation) {
            // EAN-13 and Code 39 show the encoder's own text; other symbologies show the data as
            // sent to the encoder.
            hrt = s->symbology == BARCODE_EANX || s->symbology == BARCODE_CODE39
                ? QString::fromUtf8(reinterpret_cast<const char*>(s->text))
                : QString::fromUtf8(data);
            // Example: 203 dpi × 0.09 = 18.27, giving an 18-pixel font; never below 10.
            hrtFont.setPixelSize(std::max(10, int(std::lround(options_.dpi * 0.09))));
            hrtH = QFontMetricsF(hrtFont).height();
        }
        const double totalH = symbolH + hrtH;
        // With the text above, the bars move down by the text's height inside the same box.
        const double barTop = above ? hrtH : 0;
        QRect bounds;
        const QTransform t = orient(at, orientation, symbolW, totalH, &bounds);
        const bool reverse = reversed();
        ops_.push_back({ bounds, [=](QPainter& p) {
                            p.save();
                            p.setTransform(t, true);
                            if (reverse)
                                p.setCompositionMode(QPainter::CompositionMode_Difference);
                            const QColor color = reverse ? Qt::white : Qt::black;
                            p.setRenderHint(QPainter::Antialiasing, false);
                            for (const QRect& b : bars)
                                p.fillRect(b.translated(0, int(barTop)), color);
                            if (!hrt.isEmpty()) {
                                p.setRenderHint(QPainter::Antialiasing, true);
                                p.setFont(hrtFont);
                                p.setPen(color);
                                const QRectF area(0, above ? 0 : symbolH, symbolW, hrtH);
                                p.drawText(area, Qt::AlignHCenter | Qt::AlignTop, hrt);
                            }
                            p.restore();
                        } });
        // The recorded data is what the encoder received, after padding or header removal.
        result_.fields.append({ RenderedField::BarCode, bounds, QString::fromUtf8(data), name, {} });
    }

    void Renderer::graphicBox(const QList<QByteArray>& p)
    {
        // Parameters are width, height, border thickness, colour and rounding. Thickness is at
        // least 1, and width and height are at least the thickness. Example: ^GB100,0,3 gives a
        // filled 100×3 line, because height 0 clamps to 1 and then rises to 3.
        const int t = intParam(p, 2, 1, 1);
        const int w = std::max(t, intParam(p, 0, t, 1));
        const int h = std::max(t, intParam(p, 1, t, 1));
        const char color = charParam(p, 3, 'B');
        const int rounding = intParam(p, 4, 0, 0, 8);
        const QRect box(origin(), QSize(w, h));
        // Rounding 0..8 is in sixteenths of the shorter side: rounding 8 on 100×50 gives a radius
        // of 25.
        const double radius = rounding * std::min(w, h) / 16.0;
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        path.addRoundedRect(QRectF(box), radius, radius);
        // The inner rectangle cuts a hole by the odd-even rule; when the border meets in the
        // middle, the box stays solid.
        if (2 * t < std::min(w, h))
            path.addRoundedRect(
                QRectF(box).adjusted(t, t, -t, -t), std::max(0.0, radius - t), std::max(0.0, radius - t));
        const bool reverse = reversed();
        ops_.push_back({ box, [=](QPainter& painter) {
                            painter.save();
                            painter.setRenderHint(QPainter::Antialiasing, rounding > 0);
                            if (reverse)
                                painter.setCompositionMode(QPainter::CompositionMode_Difference);
                            // 'W' fills white. In reverse, white under Difference mode inverts
                            // whatever the shape covers.
                            painter.fillPath(path, reverse || color == 'W' ? Qt::white : Qt::black);
                            painter.restore();
                        } });
        result_.fields.append({ RenderedField::Graphic, box, {}, {}, {} });
    }

    void Renderer::graphicShape(const QByteArray& code, const QList<QByteArray>& p)
    {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        QRect box;
        char color = 'B';
        // ^GC is a circle: diameter 3..4095 and border thickness no larger than the diameter, with
        // a ring when the border leaves a centre.
        if (code == "^GC") {
            const int d = intParam(p, 0, 3, 3, 4095);
            const int t = std::min(intParam(p, 1, 1, 1, 4095), d);
            color = charParam(p, 2, 'B');
            box = QRect(origin(), QSize(d, d));
            path.addEllipse(QRectF(box));
            if (2 * t < d)
                path.addEllipse(QRectF(box).adjusted(t, t, -t, -t));
        } else if (code == "^GE") {
            const int t = intParam(p, 2, 1, 1, 4095);
            const int w = std::max(t, intParam(p, 0, t, 3, 4095));
            const int h = std::max(t, intParam(p, 1, t, 3, 4095));
            color = charParam(p, 3, 'B');
            box = QRect(origin(), QSize(w, h));
            path.addEllipse(QRectF(box));
            if (2 * t < std::min(w, h))
                path.addEllipse(QRectF(box).adjusted(t, t, -t, -t));
        } else { // ^GD
            const int t = intParam(p, 2, 1, 1);
            const int w = std::max(t, intParam(p, 0, t, 3));
            const int h = std::max(t, intParam(p, 1, t, 3));
            color = charParam(p, 3, 'B');
            // The default 'R' leans from bottom-left to top-right; 'L' runs from top-left to
            // bottom-right. Either way it is a band t dots wide across the box.
            const bool right = charParam(p, 4, 'R') != 'L';
            box = QRect(origin(), QSize(w, h));
            QPolygonF poly;
            const QPointF o = box.topLeft();
            if (right)
                poly << o + QPointF(0, h) << o + QPointF(t, h) << o + QPointF(w, 0) << o + QPointF(w - t, 0);
            else
                poly << o << o + QPointF(t, 0) << o + QPointF(w, h) << o + QPointF(w - t, h);
            path.addPolygon(poly);
        }
        const bool reverse = reversed();
        ops_.push_back({ box, [=](QPainter& painter) {
                            painter.save();
                            painter.setRenderHint(QPainter::Antialiasing, true);
                            if (reverse)
                                painter.setCompositionMode(QPainter::CompositionMode_Difference);
                            painter.fillPath(path, reverse || color == 'W' ? Qt::white : Qt::black);
                            painter.restore();
                        } });
        result_.fields.append({ RenderedField::Graphic, box, {}, {}, {} });
    }

    // mx and my magnify each dot; the box is the image size times the magnification, and drawImage
    // stretches the image to it without smoothing.
    void Renderer::image(const QImage& img, int mx, int my, const QString& name)
    {
        const QRect box(origin(), QSize(img.width() * mx, img.height() * my));
        const bool reverse = reversed();
        // Black dots are drawn, white ones leave the label as it is.
        QImage dots = img.convertToFormat(QImage::Format_ARGB32);
        // In reverse the ink is white, and Difference mode then inverts whatever lies under the
        // dark dots.
        const QRgb ink = reverse ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 255);
        for (int y = 0; y < dots.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(dots.scanLine(y));
            for (int x = 0; x < dots.width(); ++x)
                line[x] = qGray(line[x]) < 128 ? ink : qRgba(0, 0, 0, 0);
        }
        ops_.push_back({ box, [=](QPainter& painter) {
                            painter.save();
                            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
                            if (reverse)
                                painter.setCompositionMode(QPainter::CompositionMode_Difference);
                            painter.drawImage(box, dots);
                            painter.restore();
                        } });
        result_.fields.append({ RenderedField::Graphic, box, name, {}, {} });
    }

    void Renderer::field(const QByteArray& raw)
    {
        // ^FH decoding comes first, so hexadecimal escapes also reach bar code data.
        QByteArray data = hexIndicator_ ? unescapeHex(raw, hexIndicator_) : raw;
        // A bar code this preview cannot draw wins over anything else in the field and shows its
        // reason in a 200×60 box at the field's origin.
        if (!pendingProblem_.isEmpty()) {
            const QPoint at = origin();
            problemBox(QRect(at, QSize(200, 60)), pendingProblem_, QString::fromUtf8(data), {});
            return;
        }
        if (pendingBarCode_) {
            barCode(data);
            return;
        }
        // ^CI28 reads the bytes as UTF-8; any other character set reads them as Latin-1.
        text(charset_ == 28 ? QString::fromUtf8(data) : QString::fromLatin1(data));
    }

    void Renderer::command(const Command& c)
    {
        const QByteArray& code = c.code;
        // Downloads reach the printer's memory wherever they stand.
        if (code == "~DG") {
            const QList<QByteArray> p = params(c.body);
            if (p.size() >= 3) {
                const int total = intParam(p, 1, 0, 0, kMaxImageBytes);
                const int perRow = intParam(p, 2, 0, 0, kMaxImageBytes);
                const qsizetype dataAt
                    = c.body.indexOf(',', c.body.indexOf(',', c.body.indexOf(',') + 1) + 1);
                const QImage img = hexBitmap(c.body.mid(dataAt + 1), total, perRow);
                if (!img.isNull())
                    images_.add(QString::fromLatin1(p.at(0).trimmed()), img);
            }
            return;
        }
        if (code == "^XA") {
            inFormat_ = true;
            return;
        }
        // Only an ^XZ that closes an ^XA counts a label; the first such label sets firstDone_, so
        // later formats are only counted.
        if (code == "^XZ") {
            if (inFormat_) {
                ++result_.labels;
                firstDone_ = true;
            }
            inFormat_ = false;
            endField();
            return;
        }
        static const QSet<QByteArray> silent { "~HS", "~JA", "~HI", "~HM", "~HH", "^HH", "~SD", "^MD", "^PR",
            "^MN", "^MT", "^MM", "~TA", "^JU", "^PM", "^FX", "~JS", "^JZ", "^XB", "^FS" };
        if (code == "^FS") {
            endField();
            return;
        }
        // Outside a format the printer keeps only downloads; later labels are only counted.
        if (!inFormat_ || firstDone_)
            return;
        const QList<QByteArray> p = params(c.body);
        // Field data takes the raw body, so commas inside it stay part of the text.
        if (code == "^FD" || code == "^FV") {
            field(c.body);
        } else if (code == "^FO" || code == "^FT") {
            // Missing coordinates give 0; ^FT makes the origin a baseline or bottom until ^FS.
            fo_ = QPoint(intParam(p, 0, 0), intParam(p, 1, 0));
            typeset_ = code == "^FT";
        } else if (code == "^LH") {
            home_ = QPoint(intParam(p, 0, 0), intParam(p, 1, 0));
        } else if (code == "^PW") {
            // A missing or unreadable value keeps the earlier one; widths below 2 are raised to 2.
            printWidth_ = intParam(p, 0, printWidth_, 2);
        } else if (code == "^LL") {
            labelLength_ = intParam(p, 0, labelLength_, 1);
        } else if (code == "^PQ") {
            // Copies are 1 to 99999999, 1 when unreadable.
            result_.quantity = intParam(p, 0, 1, 1, 99999999);
        } else if (code == "^CI") {
            charset_ = intParam(p, 0, 0, 0, 36);
        } else if (code == "^FH") {
            // The first character of the body becomes the indicator, '_' when the body is empty.
            const QByteArray b = c.body.trimmed();
            hexIndicator_ = b.isEmpty() ? '_' : b.at(0);
        } else if (code == "^FR") {
            fieldReverse_ = true;
        } else if (code == "^LR") {
            // Only 'Y' turns label reverse on, and any other value turns it off; it is not cleared
            // at ^FS.
            labelReverse_ = yesParam(p, 0, false);
        } else if (code == "^FW") {
            fieldOrientation_ = charParam(p, 0, 'N');
        } else if (code == "^BY") {
            // Module width is 1..10 dots; the ratio is taken only between 2.0 and 3.0; a missing
            // value keeps the earlier one.
            moduleWidth_ = intParam(p, 0, moduleWidth_, 1, 10);
            bool ok = false;
            const double r = p.size() > 1 ? p.at(1).trimmed().toDouble(&ok) : 0;
            if (ok && r >= 2.0 && r <= 3.0)
                ratio_ = r;
            barHeight_ = intParam(p, 2, barHeight_, 1);
        } else if (code == "^CF") {
            // ^CF changes the default for this and later fields; a width of 0 leaves the width to
            // follow the height.
            const char name = charParam(p, 0, defaultFont_.name);
            defaultFont_.name = name;
            defaultFont_.height = intParam(p, 1, defaultFont_.height, 1);
            defaultFont_.width = intParam(p, 2, defaultFont_.width, 0);
        } else if (code.startsWith("^A") && code.size() == 3) {
            FontSpec f;
            f.name = code.at(2);
            f.orientation = charParam(p, 0, fieldOrientation_);
            if (f.orientation != 'N' && f.orientation != 'R' && f.orientation != 'I' && f.orientation != 'B')
                f.orientation = fieldOrientation_;
            f.height = intParam(p, 1, defaultFont_.height, 1);
            f.width = intParam(p, 2, 0, 0);
            fieldFont_ = f;
        } else if (code == "^FB") {
            // Width 0 is raised to 1 when wrapping, lines are 1..9999, and spacing may be
            // negative.
            fieldBlock_ = true;
            blockWidth_ = intParam(p, 0, 0);
            blockLines_ = intParam(p, 1, 1, 1, 9999);
            blockSpacing_ = intParam(p, 2, 0, -9999, 9999);
            blockJustify_ = charParam(p, 3, 'L');
        } else if (code == "^GB") {
            graphicBox(p);
        } else if (code == "^GC" || code == "^GD" || code == "^GE") {
            graphicShape(code, p);
        } else if (code == "^GF") {
            // Parameters are format, binary count, total bytes and bytes per row, and the data
            // starts after the fourth comma. If any comma is missing, the data is empty and the
            // graphic is skipped.
            const char format = charParam(p, 0, 'A');
            const int total = intParam(p, 2, 0, 0, kMaxImageBytes);
            const int perRow = intParam(p, 3, 0, 0, kMaxImageBytes);
            qsizetype dataAt = 0;
            for (int k = 0; k < 4 && dataAt >= 0; ++k)
                dataAt = c.body.indexOf(',', dataAt + (k ? 1 : 0));
            const QByteArray data = dataAt >= 0 ? c.body.mid(dataAt + 1) : QByteArray();
            QImage img;
            if (format == 'A')
                img = graphicData(data, total, perRow);
            else if (format == 'B')
                img = binaryBitmap(data.left(total), perRow);
            // An unknown format is listed with its letter, such as "^GF,C"; a graphic that does
            // not decode is listed as plain "^GF".
            if (img.isNull())
                skip(code + (format == 'A' || format == 'B' ? QByteArray() : QByteArray(",") + format));
            else
                image(img, 1, 1, QStringLiteral("^GF"));
        } else if (code == "^XG" || code == "^IM") {
            // The name is normalised the same way as in the store, so "logo" finds "R:LOGO.GRF".
            // Only ^XG reads magnifications, 1..10 each.
            const QString name = ZplImageStore::normalName(QString::fromLatin1(p.value(0).trimmed()));
            const int mx = code == "^XG" ? intParam(p, 1, 1, 1, 10) : 1;
            const int my = code == "^XG" ? intParam(p, 2, 1, 1, 10) : 1;
            if (const QImage* img = images_.find(name)) {
                image(*img, mx, my, name);
            } else {
                // A missing image shows an 80-dot placeholder per magnification step, recorded as
                // a graphic.
                const QRect box(origin(), QSize(80 * mx, 80 * my));
                problemBox(box,
                    QCoreApplication::translate("ZplRenderer", "Imagem %1 não carregada na impressora.")
                        .arg(name),
                    name, {});
                result_.fields.last().kind = RenderedField::Graphic;
            }
        } else if (code == "^BC" || code == "^BE" || code == "^B2" || code == "^B3" || code == "^BQ"
            || code == "^BX") {
            // The bar code waits for the field data; the next ^FS discards it if no data came.
            pendingBarCode_ = BarCodeSpec { code, p };
        } else if (code.startsWith("^B") && code.size() == 3) {
            skip(code);
            pendingProblem_ = QCoreApplication::translate(
                "ZplRenderer", "Código de barras %1 não desenhado na pré-visualização.")
                                  .arg(QString::fromLatin1(code));
        } else if (!silent.contains(code)) {
            skip(code);
        }
    }

    RenderResult Renderer::run(const QByteArray& zpl)
    {
        result_.dpi = options_.dpi;
        for (const Command& c : splitCommands(zpl))
            command(c);
        // An unterminated format still counts as a label, and its fields are already drawn.
        if (inFormat_) // a format without its end still shows what it holds
            ++result_.labels;

        // Example: 4 inches at 203 dpi gives 812 dots; the fraction is dropped.
        const int maxW = int(std::floor(options_.maxWidthInches * options_.dpi));
        const int maxL = int(std::floor(options_.maxLengthInches * options_.dpi));
        // An oversize ^PW or ^LL refuses the whole label with no image. The message puts the
        // maximum in place of a value that was not given.
        if (printWidth_ > maxW || labelLength_ > maxL) {
            result_.refused = QCoreApplication::translate("ZplRenderer",
                "A etiqueta (%1 × %2 pontos) é maior que o máximo da impressora (%3 × %4 pontos a %5 dpi).")
                                  .arg(printWidth_ > 0 ? printWidth_ : maxW)
                                  .arg(labelLength_ > 0 ? labelLength_ : maxL)
                                  .arg(maxW)
                                  .arg(maxL)
                                  .arg(options_.dpi);
            return result_;
        }
        int width = printWidth_ > 0 ? printWidth_ : 0;
        int length = labelLength_ > 0 ? labelLength_ : 0;
        // With nothing drawn the extent is empty, its right edge −1, so the size clamps up to 1
        // dot.
        if (width <= 0 || length <= 0) {
            // Without a print width or length, the label is as large as what it draws.
            QRect extent;
            for (const Op& op : ops_)
                extent = extent.united(op.bounds);
            if (width <= 0)
                width = std::clamp(extent.right() + 1, 1, maxW);
            if (length <= 0)
                length = std::clamp(extent.bottom() + 1, 1, maxL);
        }
        result_.sizeDots = QSize(width, length);
        QImage image(width, length, QImage::Format_RGB32);
        // A null image means the pixel buffer could not be allocated; the result then carries only
        // the refusal and the size.
        if (image.isNull()) {
            result_.refused
                = QCoreApplication::translate("ZplRenderer", "Sem memória para desenhar a etiqueta.");
            return result_;
        }
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            const QRect label(0, 0, width, length);
            for (const Op& op : ops_)
                if (op.bounds.intersects(label) || op.bounds.isEmpty())
                    op.paint(painter);
        }
        result_.image = image;
        return result_;
    }

} // namespace

// Reads ~DG downloads from a whole text with the same parsing as the renderer, wherever they
// stand; every other command is ignored.
void ZplImageStore::load(const QByteArray& zpl)
{
    for (const Command& c : splitCommands(zpl)) {
        if (c.code != "~DG")
            continue;
        const QList<QByteArray> p = params(c.body);
        if (p.size() < 3)
            continue;
        const int total = intParam(p, 1, 0, 0, kMaxImageBytes);
        const int perRow = intParam(p, 2, 0, 0, kMaxImageBytes);
        const qsizetype dataAt = c.body.indexOf(',', c.body.indexOf(',', c.body.indexOf(',') + 1) + 1);
        const QImage img = hexBitmap(c.body.mid(dataAt + 1), total, perRow);
        if (!img.isNull())
            add(QString::fromLatin1(p.at(0).trimmed()), img);
    }
}

// The names come back in their normal form, sorted.
QStringList ZplImageStore::names() const
{
    QStringList out = images_.keys();
    out.sort();
    return out;
}

// A name that normalises to one already stored replaces that image.
void ZplImageStore::add(const QString& name, const QImage& image) { images_.insert(normalName(name), image); }

// Looks the image up by its normal name, so "logo" and "r:logo.grf" find the same one; gives
// nullptr when absent.
const QImage* ZplImageStore::find(const QString& name) const
{
    const auto it = images_.constFind(normalName(name));
    return it == images_.constEnd() ? nullptr : &it.value();
}

// Examples: "logo" becomes "R:LOGO.GRF", "E:pic.png" becomes "E:PIC.PNG", and "x" becomes
// "R:X.GRF". A dot counts only after the device prefix.
QString ZplImageStore::normalName(const QString& name)
{
    QString n = name.trimmed().toUpper();
    if (n.size() < 2 || n.at(1) != QLatin1Char(':'))
        n.prepend(QStringLiteral("R:"));
    if (!n.mid(2).contains(QLatin1Char('.')))
        n += QStringLiteral(".GRF");
    return n;
}

// Resolution is kept to 100..600 dpi (1200 becomes 600), and each call builds a fresh renderer, so
// no state carries between calls.
RenderResult Render(const QByteArray& zpl, const RenderOptions& options)
{
    RenderOptions o = options;
    o.dpi = std::clamp(o.dpi, 100, 600);
    Renderer r(o);
    return r.run(zpl);
}

// "2" gives 300 dpi and "3" gives 600; any other code, empty included, gives 203.
int DpiOfResolution(const QString& code)
{
    const QString c = code.trimmed();
    if (c == QLatin1String("2"))
        return 300;
    if (c == QLatin1String("3"))
        return 600;
    return 203;
}

} // namespace zpl
