// Pictures loaded at a fixed logical size, sharp on high-resolution screens, drawn when first
// needed; window icons from picture files.
#include "platform/widgets/controls.h"
#include "support/files.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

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
