// screenshot_sheet OUTDIR: one contact sheet per language, OUTDIR/<language>.png, of the pictures
// in OUTDIR/<language>/<scale>x/, each under its name and window title, scale by scale, at their
// own pixels.
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Every sheet has this fixed width. A row wraps before a picture would pass SheetWidth - Gap.
constexpr int SheetWidth = 2600;
constexpr int Gap = 24;

// One picture on the sheet. Its label is drawn at `at`, and the image is drawn labelHeight below
// that point.
struct Placed
{
    QImage image;
    QString label;
    QPoint at;
};

// Works in two passes. The first lays out headings and pictures and advances y. The second paints
// them. Two passes are needed because the sheet's height is known only once y holds the full
// layout.
QImage sheetFor(const QDir &language)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    QFont heading = font;
    heading.setPixelSize(28);
    heading.setBold(true);
    const int labelHeight = QFontMetrics(font).height() + 4;
    const int headingHeight = QFontMetrics(heading).height() + 8;

    std::vector<Placed> placed;
    std::vector<std::pair<QString, int>> headings;
    int y = Gap;
    // Scale folders go in name order, and each gets a heading at the current y. A scale folder
    // with no readable pictures still adds its heading height plus 2 * Gap.
    for (const QString &scale : language.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        headings.emplace_back(language.dirName() + QStringLiteral(" at scale ") + scale, y);
        y += headingHeight;
        int x = Gap;
        int rowHeight = 0;
        const QDir shots(language.filePath(scale));
        for (const QString &file :
             shots.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
            const QImage image(shots.filePath(file));
            if (image.isNull())
                continue;
            // The x > Gap test means a picture wider than the sheet keeps its own row instead of
            // wrapping forever. Example: at x = 1500, a picture 1100 wide gives 2600 > 2576, so it
            // starts a new row at x = 24.
            if (x > Gap && x + image.width() > SheetWidth - Gap) {
                x = Gap;
                y += rowHeight + Gap;
                rowHeight = 0;
            }
            QString label = QFileInfo(file).completeBaseName();
            // The "Title" text is written by shots::save, so pictures saved elsewhere get just
            // their file name.
            if (const QString title = image.text(QStringLiteral("Title")); !title.isEmpty())
                label += QStringLiteral(": \"") + title + QLatin1Char('"');
            placed.push_back({image, label, QPoint(x, y)});
            // Advances by the wider of picture and label, so a long label never runs into the next
            // picture.
            x += qMax(image.width(), QFontMetrics(font).horizontalAdvance(label)) + Gap;
            rowHeight = qMax(rowHeight, labelHeight + image.height());
        }
        y += rowHeight + 2 * Gap;
    }

    // At this point y holds the total height, bottom gap included.
    QImage sheet(SheetWidth, y, QImage::Format_RGB32);
    sheet.fill(QColor(0xf4, 0xf4, 0xf0));
    QPainter painter(&sheet);
    painter.setPen(Qt::black);
    for (const auto &[text, at] : headings) {
        painter.setFont(heading);
        painter.drawText(QPoint(Gap, at + QFontMetrics(heading).ascent()), text);
    }
    painter.setFont(font);
    for (const Placed &shot : placed) {
        painter.drawText(QPoint(shot.at.x(), shot.at.y() + QFontMetrics(font).ascent()),
                         shot.label);
        QImage image = shot.image;
        image.setDevicePixelRatio(1.0); // every pixel of a scale-2 picture shows
        painter.drawImage(shot.at + QPoint(0, labelHeight), image);
    }
    return sheet;
}

} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless the caller chose one, so no display is needed. It must be
    // set before the application object is built.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    // argc is checked after QGuiApplication has taken its own Qt options out of argv.
    if (argc != 2) {
        std::fputs("usage: screenshot_sheet OUTDIR\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const QString &language : out.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString sheet = out.filePath(language + QStringLiteral(".png"));
        // Stops at the first sheet that cannot be saved and exits with 1. Sheets already written
        // stay on disk.
        if (!sheetFor(QDir(out.filePath(language))).save(sheet)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(sheet));
            return 1;
        }
        std::printf("%s\n", qPrintable(sheet));
    }
    return 0;
}
