// Pictures loaded at a fixed logical size, sharp on high-resolution screens, drawn when first
// needed; window icons from picture files; the design's fonts, panels, group boxes and error sign.
#include "platform/widgets/controls.h"
#include "support/files.h"

#include <QColor>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

// A picture always has the logical size asked for, whatever size the file has; a missing file
// gives nothing.
TEST(LoadPicture, PicturesHaveTheirLogicalSize)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    QImage right(20, 16, QImage::Format_ARGB32);
    right.fill(Qt::green);
    ASSERT_TRUE(right.save(dir.filePath("right.png")));
    QImage wrong(7, 9, QImage::Format_ARGB32);
    wrong.fill(Qt::green);
    ASSERT_TRUE(wrong.save(dir.filePath("wrong.png")));
    const struct
    {
        const char *file;
        QSize logical;
    } cases[] = {{"right.png", {20, 16}}, {"wrong.png", {20, 16}}, {"right.png", {32, 16}}};
    for (const auto &c : cases) {
        const QPixmap picture = platform::loadPicture(dir.filePath(c.file), c.logical);
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), c.logical) << c.file;
    }
    EXPECT_TRUE(platform::loadPicture(dir.filePath("missing.png"), {20, 16}).isNull());
}

// On a high-resolution screen the "@2x" file is drawn, at twice the pixels for the same logical
// size; elsewhere, or without such a file, the plain one.
TEST(LoadPicture, SharpPictureOnHighResolutionScreens)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    QImage plain(20, 16, QImage::Format_ARGB32);
    plain.fill(Qt::green);
    ASSERT_TRUE(plain.save(dir.filePath("glyph.png")));
    ASSERT_TRUE(plain.save(dir.filePath("lone.png")));
    QImage sharp(40, 32, QImage::Format_ARGB32);
    sharp.fill(Qt::blue);
    ASSERT_TRUE(sharp.save(dir.filePath("glyph@2x.png")));
    const struct
    {
        const char *file;
        qreal screen;
        QColor drawn;
        qreal ratio;
    } cases[] = {
        {"glyph.png", 1.0, Qt::green, 1.0},
        {"glyph.png", 2.0, Qt::blue, 2.0},
        {"glyph.png", 1.5, Qt::blue, 2.0},
        {"lone.png", 2.0, Qt::green, 1.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.screen));
        const QPixmap picture = platform::loadPicture(dir.filePath(c.file), {20, 16}, c.screen);
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(20, 16));
        EXPECT_EQ(picture.devicePixelRatio(), c.ratio);
        EXPECT_EQ(picture.toImage().pixelColor(1, 1), c.drawn);
    }
}

// Every design font resolves to one installed face with Arial's metrics where one is installed,
// and fonts made once it is known name that face alone, so that Qt never looks for a family
// that is not there.
TEST(DesignFonts, ResolveToAnInstalledMetricCompatibleFace)
{
    const QString family = platform::designFamily();
    ASSERT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString();
    const QStringList metricCompatible
        = {"Arial", "Liberation Sans", "Arimo", "Nimbus Sans", "Nimbus Sans L"};
    if (QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"))) {
        EXPECT_TRUE(metricCompatible.contains(family)) << family.toStdString();
    }
    for (const QFont &font : {platform::arialFont(platform::Pt8), platform::arialFont(13, true),
                              platform::sansSerifFont(11)}) {
        EXPECT_EQ(font.families(), QStringList {family});
        EXPECT_EQ(QFontInfo(font).family(), family);
    }
}

// A window's controls whose fonts were made before the face was known get it, with their size
// and weight; a font of another family stays as it is.
TEST(DesignFonts, WindowsGetTheInstalledFace)
{
    QWidget window;
    QFont unresolved;
    unresolved.setFamilies(
        {"Arial", "Liberation Sans", "Arimo", "Nimbus Sans", "Nimbus Sans L", "DejaVu Sans"});
    unresolved.setPixelSize(13);
    unresolved.setBold(true);
    window.setFont(unresolved);
    auto *child = new QLabel(QStringLiteral("x"), &window);
    auto *other = new QLabel(QStringLiteral("y"), &window);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    other->setFont(mono);
    platform::applyDesignFonts(&window);
    EXPECT_EQ(window.font().families(), QStringList {platform::designFamily()});
    EXPECT_EQ(window.font().pixelSize(), 13);
    EXPECT_TRUE(window.font().bold());
    EXPECT_EQ(child->font().families(), QStringList {platform::designFamily()});
    EXPECT_EQ(other->font().families(), mono.families());
}

// A text too wide for its room is drawn narrower just enough to fit; one that fits keeps its
// font.
TEST(DesignFonts, NarrowedToFit)
{
    const QFont font = platform::arialFont(platform::Pt8);
    const QString text = QStringLiteral("This Program will Terminate, press OK");
    const int natural = QFontMetrics(font).horizontalAdvance(text);
    EXPECT_EQ(platform::narrowedToFit(font, text, natural), font);
    const QFont narrowed = platform::narrowedToFit(font, text, natural * 95 / 100);
    EXPECT_LT(narrowed.stretch(), 100);
    EXPECT_GE(narrowed.stretch(), 90);
    EXPECT_LE(QFontMetrics(narrowed).horizontalAdvance(text), natural * 95 / 100);
    EXPECT_EQ(narrowed.pixelSize(), font.pixelSize());
}

namespace {
// A control drawn on a work-space coloured window, as the dialogs have them.
QImage renderOnWorkSpace(QWidget *control, const QSize &size)
{
    QWidget window;
    platform::setWorkSpaceColour(&window);
    window.resize(size + QSize(20, 20));
    control->setParent(&window);
    control->setGeometry(QRect(QPoint(10, 10), size));
    const QImage image = window.grab().toImage();
    control->setParent(nullptr);
    return image.copy(QRect(QPoint(10, 10), size * image.devicePixelRatio()));
}
} // namespace

// A panel with a single border shows its border line on all four sides, and its lowered bevel
// inside it in shadow and highlight colours that differ from the work space behind it.
TEST(Panel, SingleBorderAroundALoweredBevel)
{
    platform::Panel panel;
    panel.setBevelOuter(platform::Panel::Lowered);
    panel.setSingleBorder(true);
    const QImage image = renderOnWorkSpace(&panel, QSize(60, 40));
    const QRgb frame = panel.palette().color(QPalette::WindowText).rgb();
    const QRgb workSpace = panel.palette().color(QPalette::Dark).rgb();
    const QRgb shadow = image.pixel(1, 20);
    const QRgb highlight = image.pixel(58, 20);
    for (const QPoint at : {QPoint(30, 0), QPoint(30, 39), QPoint(0, 20), QPoint(59, 20)})
        EXPECT_EQ(image.pixel(at), frame) << at.x() << "," << at.y();
    EXPECT_EQ(image.pixel(30, 1), shadow);
    EXPECT_EQ(image.pixel(30, 38), highlight);
    EXPECT_NE(shadow, workSpace);
    EXPECT_NE(highlight, workSpace);
    EXPECT_NE(shadow, highlight);
    EXPECT_EQ(image.pixel(30, 20), workSpace);
}

// A group box's caption sits on the frame's top line, a few pixels in from the corner, and the
// line runs on both sides of it.
TEST(GroupBox, CaptionOnTheFrameLine)
{
    platform::GroupBox box;
    platform::setButtonFaceColour(&box);
    box.setTitle(QStringLiteral("Copy resolutions"));
    box.setFont(platform::arialFont(13));
    const QImage image = renderOnWorkSpace(&box, QSize(273, 121));
    const int line = box.frameTop();
    const QRect caption = box.captionRect();
    const QRgb shadow = box.palette().color(QPalette::Shadow).rgb();
    EXPECT_GT(line, 2);
    EXPECT_LT(line, caption.bottom());
    EXPECT_GE(caption.left(), 6);
    EXPECT_LE(caption.left(), 10);
    EXPECT_EQ(image.pixel(2, line), shadow);
    EXPECT_EQ(image.pixel(caption.right() + 10, line), shadow);
    EXPECT_EQ(image.pixel(0, 60), shadow);
    EXPECT_EQ(image.pixel(271, 60), shadow);
    EXPECT_EQ(image.pixel(136, 119), shadow);
    // The caption's text is drawn across the line.
    int dark = 0;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x)
            dark += QColor(image.pixel(x, y)).lightness() < 100;
    EXPECT_GT(dark, 20);
    // Nothing of the frame is drawn through the caption's text.
    EXPECT_NE(image.pixel(caption.left() - 1, line), shadow);
}

// The error sign is drawn at the screen's pixel ratio, never scaled up.
TEST(ErrorSign, SharpAtEveryRatio)
{
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap sign = platform::errorSign(32, ratio);
        EXPECT_EQ(sign.size(), QSize(32, 32) * ratio);
        EXPECT_EQ(sign.devicePixelRatio(), ratio);
        EXPECT_EQ(sign.deviceIndependentSize().toSize(), QSize(32, 32));
        EXPECT_FALSE(sign.toImage().pixelColor(sign.width() / 2, sign.height() / 4).alpha() == 0);
    }
}

// A picture control reads its file only when the picture is first needed, not when it is made, and
// draws it at its natural size from its top-left corner.
TEST(PictureControl, ReadWhenFirstNeeded)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    platform::Picture picture;
    picture.resize(30, 20);
    picture.setPicture(dir.filePath("late.png"), {20, 16});
    EXPECT_FALSE(picture.isDecoded());
    // Written after the control was given its name: what shows is what the file holds by then.
    QImage drawn(20, 16, QImage::Format_ARGB32);
    drawn.fill(Qt::green);
    ASSERT_TRUE(drawn.save(dir.filePath("late.png")));
    const QImage shown = picture.grab().toImage();
    EXPECT_TRUE(picture.isDecoded());
    EXPECT_EQ(picture.pixmap().deviceIndependentSize().toSize(), QSize(20, 16));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(19, 15), QColor(Qt::green));
    EXPECT_NE(shown.pixelColor(20, 15), QColor(Qt::green));
    EXPECT_NE(shown.pixelColor(19, 16), QColor(Qt::green));

    platform::Picture missing;
    missing.setPicture(dir.filePath("missing.png"), {20, 16});
    EXPECT_TRUE(missing.pixmap().isNull());
}

// A window icon from a file is what QIcon makes of the file's name: the picture at its own size.
TEST(LoadIcon, IconOfAFile)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(dir.filePath("icon.png")));
    const QIcon icon = platform::loadIcon(dir.filePath("icon.png"));
    const QIcon qtIcon(dir.filePath("icon.png"));
    EXPECT_EQ(icon.availableSizes(), qtIcon.availableSizes());
    EXPECT_EQ(icon.pixmap(32, 32).toImage().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_TRUE(platform::loadIcon(dir.filePath("missing.png")).isNull());
}
