// The help viewer's window, in-process on the offscreen platform, and the launcher's help file.
#include "helpviewer/helpviewer.h"
#include "platform/settings/paths.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/printers.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class HelpViewerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString write(const QString &name, const QByteArray &bytes)
    {
        QString path = m_dir.filePath(name);
        EXPECT_TRUE(testsupport::writeFileBytes(path, bytes)) << path.toStdString();
        return path;
    }

    QString shownFile() const { return m_viewer.browser()->source().toLocalFile(); }

    // The title as the window shows it: "[*][*]" is how a literal "[*]" is kept.
    std::string shownTitle() const
    {
        return m_viewer.windowTitle().replace("[*][*]", "[*]").toStdString();
    }

    testsupport::TempFolder m_dir;
    help::HelpViewer m_viewer;
};

// The window title comes from the document's <title>, shown literally, else the file name; the
// file is read as HTML whatever its name.
TEST_F(HelpViewerTest, TitlesTheWindowAfterTheDocument)
{
    const struct
    {
        const char *name;
        const char *file;
        const char *html;
        const char *title;
    } cases[] = {
        {"title", "QX.HLP", "<html><head><title>Quixbar Help</title></head><body>x</body></html>",
         "Quixbar Help"},
        {"entities and placeholder", "A.HLP",
         "<html><head><title>Row &amp; Col [*]</title></head><body>x</body></html>",
         "Row & Col [*]"},
        {"no title", "Kv.Hlp", "<html><body><p>Filing</p></body></html>", "Kv.Hlp"},
        {"blank title", "Tz.Hlp", "<html><head><title>  </title></head><body>x</body></html>",
         "Tz.Hlp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(QString::fromUtf8(c.file), c.html);
        ASSERT_TRUE(m_viewer.openContents(path));
        EXPECT_EQ(shownTitle(), c.title);
        EXPECT_EQ(shownFile(), path);
        EXPECT_FALSE(m_viewer.browser()->toHtml().contains("&lt;html"));
    }
}

// A missing file (or a folder in its place) is named in a plain message in the window.
TEST_F(HelpViewerTest, SaysWhenItCannotFindTheFile)
{
    const QString page = write("page.html", "<html><head><title>Old</title></head></html>");
    const QString other = write("other.html", "<html><head><title>Other</title></head></html>");
    ASSERT_TRUE(m_viewer.openContents(page));
    m_viewer.followLink(QUrl("other.html"));
    ASSERT_TRUE(m_viewer.findChild<QAction *>("BackAction")->isEnabled());
    for (const QString &missing : {m_dir.filePath("QX.HLP"), m_dir.path()}) {
        SCOPED_TRACE(missing.toStdString());
        EXPECT_FALSE(m_viewer.openContents(missing));
        EXPECT_EQ(m_viewer.browser()->toPlainText().toStdString(),
                  ("Cannot find the help file " + missing + ".").toStdString());
        EXPECT_EQ(shownTitle(), "Help");
        EXPECT_FALSE(m_viewer.findChild<QAction *>("ContentsAction")->isEnabled());
        EXPECT_FALSE(m_viewer.findChild<QAction *>("BackAction")->isEnabled());
    }
}

// Links to pages of the help open inside the viewer, anchors included, and Back returns; links
// that lead elsewhere are only named, and the page stays.
TEST_F(HelpViewerTest, FollowsOnlyLinksWithinTheHelp)
{
    const QString start = write("QX.HLP",
                                "<html><head><title>Start</title></head><body>"
                                "<a href=\"more.html\">more</a></body></html>");
    const QString more = write("more.html",
                               "<html><head><title>More</title></head><body>"
                               "<a name=\"end\"></a>end</body></html>");
    ASSERT_TRUE(m_viewer.openContents(start));

    m_viewer.followLink(QUrl("more.html"));
    EXPECT_EQ(shownFile(), more);
    EXPECT_EQ(shownTitle(), "More");
    m_viewer.followLink(QUrl("#end"));
    EXPECT_EQ(shownFile(), more);
    EXPECT_EQ(m_viewer.browser()->source().fragment().toStdString(), "end");

    const struct
    {
        const char *link;
        const char *status;
    } elsewhere[] = {
        {"https://halvane.example/quixbar", "Not opened here: https://halvane.example/quixbar"},
        {"mailto:support@halvane.example", "Not opened here: mailto:support@halvane.example"},
        {"missing.html", "Cannot find {dir}/missing.html"},
    };
    for (const auto &e : elsewhere) {
        SCOPED_TRACE(e.link);
        m_viewer.followLink(QUrl(QString::fromUtf8(e.link)));
        EXPECT_EQ(shownFile(), more);
        EXPECT_EQ(m_viewer.statusText().toStdString(),
                  QString::fromUtf8(e.status).replace("{dir}", m_dir.path()).toStdString());
    }

    // A click on a link goes the same way as following it.
    emit m_viewer.browser()->anchorClicked(QUrl("QX.HLP"));
    EXPECT_EQ(shownFile(), start);
    m_viewer.browser()->backward();
    EXPECT_EQ(shownFile(), more);
}

// The window opens within the screen's free area however large the scale (run at scale 2 as
// well, where the offscreen screen's 400 by 300 is less than the viewer's usual size), and at its
// usual size where that fits.
TEST_F(HelpViewerTest, OpensWithinTheScreen)
{
    const QRect free = m_viewer.screen()->availableGeometry();
    m_viewer.show();
    EXPECT_LE(m_viewer.frameGeometry().width(), free.width());
    EXPECT_LE(m_viewer.frameGeometry().height(), free.height());
    if (free.width() >= 700 && free.height() >= 600) {
        EXPECT_EQ(m_viewer.size(), QSize(600, 520));
    }
}

// Help in a folder whose name is not UTF-8 (Latin-1, or bytes that are no text) opens from the
// bytes of its path, as the help command passes them, and so do the pages it links to.
TEST_F(HelpViewerTest, OpensHelpInAFolderNamedByBytes)
{
    const auto put = [](const QByteArray &path, const QByteArray &bytes) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written
            = fd >= 0 && ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
        return ::close(fd) == 0 && written;
    };
    for (const QByteArray &name : {QByteArray("Caf\xE9 B\xFCro"), QByteArray("bad\xFF\xFE\xC3")}) {
        SCOPED_TRACE(name.toHex().toStdString());
        const QByteArray folder = QFile::encodeName(m_dir.path()) + '/' + name;
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        ASSERT_TRUE(put(folder + "/QX.HLP",
                        "<html><head><title>Start</title></head><body>"
                        "<a href=\"more.html\">more</a></body></html>"));
        ASSERT_TRUE(put(folder + "/more.html", "<html><body><p>Further on</p></body></html>"));

        ASSERT_TRUE(m_viewer.openContents(platform::pathText(folder + "/QX.HLP")));
        EXPECT_EQ(shownTitle(), "Start");
        EXPECT_EQ(m_viewer.browser()->toPlainText().toStdString(), "more");
        m_viewer.followLink(QUrl("more.html"));
        EXPECT_EQ(m_viewer.statusText().toStdString(), "");
        EXPECT_EQ(shownTitle(), "more.html");
        EXPECT_EQ(m_viewer.browser()->toPlainText().toStdString(), "Further on");
    }
}

// The launcher's help file: it opens, every link inside it leads to a place in it, and it names
// what Exit stores.
TEST(LauncherHelpFile, IsCompleteAndConsistent)
{
    const QString path = testsupport::sourceDir() + "/suite/launcher/QX.HLP";
    const QString html = QString::fromUtf8(testsupport::readFileBytes(path));
    ASSERT_FALSE(html.isEmpty());

    help::HelpViewer viewer;
    ASSERT_TRUE(viewer.openContents(path));
    EXPECT_EQ(viewer.windowTitle().toStdString(), "Quixbar Help");

    const QRegularExpression href("href=\"([^\"]*)\"");
    int links = 0;
    for (const auto &m : href.globalMatch(html)) {
        const QString target = m.captured(1);
        SCOPED_TRACE(target.toStdString());
        ASSERT_TRUE(target.startsWith('#'));
        EXPECT_TRUE(html.contains("<a name=\"" + target.mid(1) + "\">"));
        ++links;
    }
    EXPECT_GE(links, 7);

    const QString text = viewer.browser()->toPlainText();
    for (const char *needed :
         {"[Quixbar]", "Win.Ini", "Row", "Col", "Axis", "Exit", "Help", "About", "Dovrane",
          "Quillex", "Kavarn", "Tazlo", "top edge", "left edge", "Unable to write to Win.Ini."}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(needed))) << needed;
    }
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
