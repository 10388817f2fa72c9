// Start-up: the settings it reads with their defaults, the language texts, the identity, the
// windows it makes and the splash timer.
#include "launcher_fixture.h"
#include "support/table.h"

#include "launcher/Qx01.h"
#include "launcher/Qx02.h"
#include "launcher/Qx03.h"
#include "launcher/Qx04.h"
#include "launcher/Qx05.h"

#include "platform/application.h"
#include "support/paths.h"

#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include <optional>

using namespace launcher;

namespace {

// One row of the settings table. The optional Win.Ini is left unwritten when empty, and the last
// four fields are the language, axis, bar position and copier-button state that start-up should
// derive from it.
struct SettingsCase
{
    const char *name;
    // Empty means the file is never written, which is different from writing a file that lacks the
    // Quixbar section.
    std::optional<QByteArray> winIni;
    QString language, axis;
    QPoint at;
    // True when both DVButton and ConfigButton should end up visible; the two buttons are checked
    // against this single flag.
    bool copierShown;

    // Gives googletest the row's name instead of a byte dump when it reports a failing parameter.
    friend void PrintTo(const SettingsCase &row, std::ostream *out) { *out << row.name; }
};

std::vector<SettingsCase> settingsCases()
{
    // Defaults in every row are language eng, axis H and position (25, 0). Col accepts decimal, 0x
    // and $ hex (0x10 and $10 both give 16), while a signed hex value or trailing text falls back
    // to 25. A Dovrane Available Functions value turns the copier buttons on for 0 and -1 but not
    // for 9999, even when 9999 is written as 0x270F, and not when the value is empty.
    return {
        {"no Win.Ini", std::nullopt, "eng", "H", {25, 0}, false},
        {"no Quixbar section", "[Other]\nRow=9\n", "eng", "H", {25, 0}, false},
        {"all given",
         "[Quixbar]\nLanguage=deu\nAxis=V\nRow=120\nCol=300\n",
         "deu",
         "V",
         {300, 120},
         false},
        {"empty language stays empty", "[Quixbar]\nLanguage=\n", "", "H", {25, 0}, false},
        {"Col 0x10", "[Quixbar]\nCol=0x10\n", "eng", "H", {16, 0}, false},
        {"Col $10", "[Quixbar]\nCol=$10\n", "eng", "H", {16, 0}, false},
        {"Col -$10 is not a number", "[Quixbar]\nCol=-$10\n", "eng", "H", {25, 0}, false},
        {"Col 12px is not a number", "[Quixbar]\nCol=12px\n", "eng", "H", {25, 0}, false},
        {"negative Row", "[Quixbar]\nRow=-5\n", "eng", "H", {25, -5}, false},
        {"empty Available Functions: not installed",
         "[Dovrane]\nAvailable Functions=\n",
         "eng",
         "H",
         {25, 0},
         false},
        {"Available Functions 0: installed",
         "[Dovrane]\nAvailable Functions=0\n",
         "eng",
         "H",
         {25, 0},
         true},
        {"Available Functions -1: installed",
         "[Dovrane]\nAvailable Functions=-1\n",
         "eng",
         "H",
         {25, 0},
         true},
        {"Available Functions 9999: not installed",
         "[Dovrane]\nAvailable Functions=9999\n",
         "eng",
         "H",
         {25, 0},
         false},
        {"Available Functions in hex 0x270F is 9999",
         "[Dovrane]\nAvailable Functions=0x270F\n",
         "eng",
         "H",
         {25, 0},
         false},
    };
}

// Parameterised fixture. Each test instance gets one SettingsCase through GetParam().
class LauncherSettingsTest : public LauncherTest, public ::testing::WithParamInterface<SettingsCase>
{
};

} // namespace

// Each row: Win.Ini as found, and the state and bar start-up makes of it.
TEST_P(LauncherSettingsTest, StartupReadsSettingsWithDefaults)
{
    const SettingsCase &c = GetParam();
    // Rows with no file test the defaults that apply when Win.Ini is absent altogether.
    if (c.winIni)
        writeWinIni(*c.winIni);
    // Runs start-up without showing anything, so positions and texts can be read before any window
    // manager moves the bar.
    startHidden();
    EXPECT_EQ(LanguageName, c.language);
    EXPECT_EQ(BarAxis, c.axis);
    // A Row of -5 is kept as -5. The row values are positions on a single screen that the bar
    // still touches, so the off-screen correction in the placement tests below does not apply
    // here.
    EXPECT_EQ(QuixbarForm->pos(), c.at);
    // Uses isHidden rather than isVisible because the bar itself is not shown yet, and isVisible
    // would be false for every child.
    EXPECT_EQ(!QuixbarForm->DVButton->isHidden(), c.copierShown);
    EXPECT_EQ(!QuixbarForm->ConfigButton->isHidden(), c.copierShown);
    EXPECT_FALSE(QuixbarForm->isVisible()); // nothing shows before the message loop
}

// The rows come from a function so that each instantiation builds its own vector; rowName turns
// each row's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Rows, LauncherSettingsTest, ::testing::ValuesIn(settingsCases()),
                         testsupport::rowName<SettingsCase>);

namespace {

// One placement row: the screen list start-up should see, the Col/Row pair written to Win.Ini, and
// the position the bar should end at.
struct PlaceCase
{
    const char *name;
    QList<QRect> screens; // the primary first
    QPoint stored; // Col, Row
    // Where the bar should be after start-up. It equals stored when the 117 x 22 bar meets some
    // screen.
    QPoint at;

    friend void PrintTo(const PlaceCase &row, std::ostream *out) { *out << row.name; }
};

// Second screen is 600 high next to an 800-high primary, leaving a dead area at x >= 1280, y
// 600..800.
const QList<QRect> sideBySide {{0, 0, 1280, 800}, {1280, 0, 1024, 600}};
// Second screen directly below the primary, both 1280 wide, so nothing lies right of x = 1280.
const QList<QRect> stacked {{0, 0, 1280, 800}, {0, 800, 1280, 1024}};
// Second screen starts at y 200, leaving a dead area at x >= 1280, y 0..200.
const QList<QRect> lowerScreenOnRight {{0, 0, 1280, 800}, {1280, 200, 1024, 600}};

// The bar here is a row of Help, About and Exit: 117 x 22.
std::vector<PlaceCase> placeCases()
{
    // Worked rows with the 117 x 22 bar. Col 5000 on a 1920 screen becomes 1920 - 117 = 1803. A
    // bar stored at y -30 spans -30..-8, misses the screen, and moves to row 0. In sideBySide,
    // (1400, 700) lies below the 600-high second screen and becomes 600 - 22 = 578. In stacked,
    // (2000, 1000) becomes 1280 - 117 = 1163. Stored (-100, -10) still overlaps the screen, so it
    // stays.
    return {
        {"on the screen", {{0, 0, 1920, 1080}}, {300, 120}, {300, 120}},
        {"beyond every screen: only the column moves",
         {{0, 0, 1920, 1080}},
         {5000, 120},
         {1803, 120}},
        {"right of the screen, the row in reach, keeps its row",
         {{0, 0, 1920, 1080}},
         {2500, 300},
         {1803, 300}},
        {"partly off, after a corner drop", {{0, 0, 1920, 1080}}, {-100, -10}, {-100, -10}},
        {"partly off below the screen", {{0, 0, 1920, 1080}}, {300, 1070}, {300, 1070}},
        {"wholly above the screen: only the row moves", {{0, 0, 1920, 1080}}, {300, -30}, {300, 0}},
        {"beyond the top-left corner: both move", {{0, 0, 1920, 1080}}, {-500, -500}, {0, 0}},
        {"in the dead area below the smaller screen, nearer it",
         sideBySide,
         {1400, 700},
         {1400, 578}},
        {"on the second screen", sideBySide, {1400, 500}, {1400, 500}},
        {"right of the lower of two stacked screens", stacked, {2000, 1000}, {1163, 1000}},
        {"in the dead area above a lower screen on the right",
         lowerScreenOnRight,
         {1500, 50},
         {1500, 200}},
        {"off screen, primary right of the other: the nearer screen",
         {{1024, 0, 1280, 800}, {0, 0, 1024, 768}},
         {-900, 900},
         {0, 746}},
    };
}

// Parameterised fixture for the placement rows.
class LauncherPlaceTest : public LauncherTest, public ::testing::WithParamInterface<PlaceCase>
{
};

} // namespace

// A stored place where the bar would meet no screen is unreachable (the bar is frameless and
// has no keyboard access): it moves the least that puts it wholly on the nearest screen. A bar
// that touches a screen stays exactly where it was stored.
TEST_P(LauncherPlaceTest, StoredPlaceOffEveryScreen)
{
    // The reference stays valid for the whole test, which the hook below relies on because it
    // captures c by reference.
    const PlaceCase &c = GetParam();
    writeWinIni("[Quixbar]\nCol=" + QByteArray::number(c.stored.x())
                + "\nRow=" + QByteArray::number(c.stored.y()) + "\n");
    // Replaces the screen list start-up consults, so each row's layout applies regardless of the
    // platform's real screens. The first rect is taken as the primary.
    ScreenLayoutHook = [&] { return c.screens; };
    // Placement happens during start-up itself, so pos() already holds the corrected value without
    // a show.
    startHidden();
    EXPECT_EQ(QuixbarForm->pos(), c.at);
}

INSTANTIATE_TEST_SUITE_P(Rows, LauncherPlaceTest, ::testing::ValuesIn(placeCases()),
                         testsupport::rowName<PlaceCase>);

// The install folders come as stored, or as the fixed defaults when missing.
TEST_F(LauncherTest, StartupReadsInstallPaths)
{
    // Quillex has a path and Tazlo has an empty entry; Dovrane and Kavarn have no section at all.
    // The checks below show that only a missing entry takes the fixed default, while an empty one
    // stays empty.
    writeWinIni("[Quillex]\nInstall Path=C:\\Apps\\Qx\n[Tazlo]\nInstall Path=\n");
    startHidden();
    // Dovrane is absent from the file, so the copier folder takes its fixed default.
    EXPECT_EQ(CopierPath, QStringLiteral("\\Program files\\Halvane\\Dv"));
    EXPECT_EQ(OCRPath, QStringLiteral("C:\\Apps\\Qx"));
    EXPECT_EQ(CabinetPath, QStringLiteral("\\Program files\\Halvane\\Kv"));
    // The empty Tazlo entry yields an empty path, not the default.
    EXPECT_EQ(PhonePath, QString());
}

namespace {

// The thirteen texts start-up takes from the language file, in its order.
QStringList languageTargets()
{
    // Order matters: the list is compared element by element with fullTexts and fallbacks(). Index
    // 0 is the move button's hint and index 12 is the Credits OK button.
    return {platform::hint(QuixbarForm->QBarBtn),
            platform::hint(QuixbarForm->AboutButton),
            platform::hint(QuixbarForm->HelpButton),
            platform::hint(QuixbarForm->ExitButton),
            platform::hint(AboutBox),
            AboutBox->windowTitle(),
            AboutBox->AboutUserLabel->caption(),
            AboutBox->AboutCompanyLabel->caption(),
            AboutBox->AboutVersionNoLabel->caption(),
            AboutBox->AboutOKButton->text(),
            platform::hint(AboutBox->AboutWarningLabel),
            AboutBox->AboutWarningLabel->caption(),
            CreditsForm->OKButton->text()};
}

// A complete eng section. The last three keys are present but unused: index 12 takes
// Caption.AboutOKButton's "&Done", and LanguageTexts checks that the DVButton hint and the Credits
// title keep their built-in texts.
const QByteArray fullSection = "Hint.MoveButton=Drag me\n"
                               "Hint.AboutButton=About it\n"
                               "Hint.HelpButton=Help me\n"
                               "Hint.ExitButton=Leave\n"
                               "Hint.AboutForm=Press OK\n"
                               "Caption.AboutForm=About & more\n"
                               "Caption.AboutUserLabel=&User\n"
                               "Caption.AboutCompanyLabel=Firm\n"
                               "Caption.AboutVersionLabel=Release\n"
                               "Caption.AboutOKButton=&Done\n"
                               "Hint.AboutWarningLabel=Read this\n"
                               "Caption.AboutWarningLabel=Protected by law.\n"
                               "Hint.DVButton=Not used\n"
                               "Caption.CreditsForm=Not used\n"
                               "Caption.OKButton=Not used\n";

// The texts fullSection should produce, in languageTargets() order. The final "&Done" repeats
// index 9 because one key feeds both OK buttons.
const QStringList fullTexts
    = {"Drag me", "About it", "Help me", "Leave",     "Press OK",          "About & more", "&User",
       "Firm",    "Release",  "&Done",   "Read this", "Protected by law.", "&Done"};

// What every target shows when no text is found. Index 0 has its own fallback, so the
// ShippedLanguage test below must check it separately from "Problem".
QStringList fallbacks()
{
    // Thirteen entries, one per languageTargets() element.
    QStringList texts(13, QStringLiteral("Problem"));
    texts[0] = QStringLiteral("Move Quixbar Tool Bar");
    return texts;
}

} // namespace

namespace {

// One language-file row: the Qx.Lng contents (or none), the Language entry for Win.Ini, and the
// expected thirteen texts.
struct TextsCase
{
    const char *name;
    // Empty means no language file is written at all.
    std::optional<QByteArray> file;
    QByteArray language; // empty: no Language entry
    // Expected languageTargets() result, compared in order.
    QStringList texts;

    friend void PrintTo(const TextsCase &row, std::ostream *out) { *out << row.name; }
};

// The rows cover an absent file, the default eng section, case-insensitive section names, a named
// section, an unknown language and a missing key. Unknown deu gives all fallbacks even though an
// eng section exists, so there is no fallback to eng.
std::vector<TextsCase> textsCases()
{
    // Index 2 is the Help button's hint, whose key the row below removes.
    QStringList withoutHelp = fullTexts;
    withoutHelp[2] = QStringLiteral("Problem");
    QStringList markup = fullTexts;
    // Markup rows expect the raw text back unchanged: entities like &amp; are not decoded and tags
    // are not stripped.
    markup[1] = QStringLiteral("<b>About</b> &amp; it");
    markup[6] = QStringLiteral("<i>&User</i>");
    // Both OK buttons take the same key, so indices 9 and 12 change together.
    markup[9] = markup[12] = QStringLiteral("<u>&OK</u>");
    markup[5] = QStringLiteral("<b>About</b> & more");
    // Rows with an empty language write no Win.Ini, so eng is used by default.
    return {
        {"no Qx.Lng", std::nullopt, "", fallbacks()},
        {"the eng section by default", "[eng]\n" + fullSection, "", fullTexts},
        {"a capitalised ENG section serves eng", "[ENG]\n" + fullSection, "", fullTexts},
        {"the section of the language code", "[eng]\nHint.HelpButton=x\n[fra]\n" + fullSection,
         "fra", fullTexts},
        {"no section for the language code", "[eng]\n" + fullSection, "deu", fallbacks()},
        {"a missing key takes its fallback, the rest apply",
         "[eng]\n" + QByteArray(fullSection).replace("Hint.HelpButton=Help me\n", ""), "",
         withoutHelp},
        {"markup is text",
         "[eng]\n"
             + QByteArray(fullSection)
                   .replace("About it", "<b>About</b> &amp; it")
                   .replace("=&User", "=<i>&User</i>")
                   .replace("&Done", "<u>&OK</u>")
                   .replace("About & more", "<b>About</b> & more"),
         "", markup},
    };
}

// Parameterised fixture for the language-file rows.
class LauncherTextsTest : public LauncherTest, public ::testing::WithParamInterface<TextsCase>
{
};

} // namespace

// Each row: a language file (or none) and the language code; the thirteen texts that result.
TEST_P(LauncherTextsTest, LanguageTexts)
{
    const TextsCase &c = GetParam();
    // Without a file, every target must take its fallback.
    if (c.file)
        writeLanguageFile(*c.file);
    // Win.Ini is only written when a language is given, which leaves the default language in the
    // other rows.
    if (!c.language.isEmpty())
        writeWinIni("[Quixbar]\nLanguage=" + c.language + "\n");
    startHidden();
    // Comparing whole lists checks both each text and which key fed which target.
    EXPECT_EQ(languageTargets(), c.texts);
    // Texts the language file never sets.
    EXPECT_EQ(platform::hint(QuixbarForm->DVButton), QStringLiteral("Halvane Dovrane"));
    // The Credits title is never replaced, even though fullSection contains Caption.CreditsForm.
    EXPECT_EQ(CreditsForm->windowTitle(), QStringLiteral("Thanks to:"));
    // The ghost's move button gets no hint, while the bar's gets Hint.MoveButton.
    EXPECT_EQ(platform::hint(PositionForm->QBarBtn), QString());
}

INSTANTIATE_TEST_SUITE_P(Rows, LauncherTextsTest, ::testing::ValuesIn(textsCases()),
                         testsupport::rowName<TextsCase>);

// What a text with markup looks like where it is shown: tooltips escape it, labels draw it as
// plain text, window titles keep it.
TEST_F(LauncherTest, MarkupInTextsShowsLiterally)
{
    // Three targets, one per display kind: a tooltip, a label caption with a mnemonic, and a
    // window title.
    writeLanguageFile("[eng]\nHint.AboutButton=<b>bold</b>\nCaption.AboutUserLabel=<i>&User</i>\n"
                      "Caption.AboutForm=<b>Title</b> & more\n");
    // The language file is read during start-up, so nothing needs showing for the texts to apply.
    startHidden();
    QTextDocument tip;
    // Parsing the tooltip as HTML and reading it back as plain text proves the markup was escaped,
    // not rendered.
    tip.setHtml(QuixbarForm->AboutButton->toolTip());
    EXPECT_EQ(tip.toPlainText(), QStringLiteral("<b>bold</b>"));
    // Checks the escaping directly as well, since the round trip alone would also pass if the
    // tooltip were in plain-text form.
    EXPECT_TRUE(QuixbarForm->AboutButton->toolTip().contains(QStringLiteral("&lt;b&gt;")));
    EXPECT_EQ(AboutBox->AboutUserLabel->textFormat(), Qt::PlainText);
    // The caption keeps "&User" while text() has no ampersand, and with PlainText format the <i>
    // tags are drawn literally.
    EXPECT_EQ(AboutBox->AboutUserLabel->text(), QStringLiteral("<i>User</i>"));
    // Window titles are not rich text, so the raw string shows, ampersand included.
    EXPECT_EQ(AboutBox->windowTitle(), QStringLiteral("<b>Title</b> & more"));
}

// The bar's, the splash's and the ghost's window kinds, sizes and fixed settings.
TEST_F(LauncherTest, FormsAsCreated)
{
    // Writes the fixture's product sections with all four arguments true before start-up.
    writeWinIni(productSections(true, true, true, true));
    startHidden();
    auto *app = platform::Application::instance();
    // The application's main form is the splash, not the bar.
    EXPECT_EQ(app->mainForm(), QBarForm);

    const Qt::WindowFlags bar = QuixbarForm->windowFlags();
    EXPECT_TRUE(bar.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(bar.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(QuixbarForm->windowType(), Qt::Window); // the one task bar entry
    EXPECT_TRUE(QuixbarForm->testAttribute(Qt::WA_AlwaysShowToolTips));
    // The bar's own hint differs from its window title, which ProgramEntry checks separately.
    EXPECT_EQ(platform::hint(QuixbarForm), QStringLiteral("Halvane Quixbar"));
    EXPECT_EQ(QuixbarForm->palette().color(QPalette::Window), QColor(Qt::black));
    // A pixel size, not a point size, so the font is the same height at any DPI.
    EXPECT_EQ(QuixbarForm->font().pixelSize(), 11);

    // The splash: an ordinary window, not the desktop's splash kind that KWin keeps above the
    // bar; like a splash it takes no focus and has no task bar entry.
    EXPECT_EQ(QBarForm->windowType(), Qt::Window);
    EXPECT_TRUE(QBarForm->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(QBarForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(QBarForm->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // Compares with the bar: the splash has no task bar entry, while the bar has one.
    EXPECT_FALSE(QBarForm->inTaskBar());
    EXPECT_TRUE(QuixbarForm->inTaskBar());
    // Fixed size. The centring below is worked out from 249 x 298.
    EXPECT_EQ(QBarForm->size(), QSize(249, 298));
    EXPECT_EQ(QBarForm->windowTitle(), QStringLiteral("Halvane Quixbar"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Integer division centres on the available area. For example, an area 1024 wide at x 0 gives
    // (1024 - 249) / 2 = 387.
    EXPECT_EQ(QBarForm->pos(),
              QPoint(area.x() + (area.width() - 249) / 2, area.y() + (area.height() - 298) / 2));
    // Image1 is placed below Image2 and overlaps it. SplashPicturesReadAfterTheBarIsUp relies on
    // Image2 being at (14, 16).
    EXPECT_EQ(QBarForm->Image1->geometry(), QRect(8, 104, 233, 185));
    EXPECT_EQ(QBarForm->Image2->geometry(), QRect(14, 16, 233, 97));

    // Tool type keeps the ghost out of the task bar.
    EXPECT_EQ(PositionForm->windowType(), Qt::Tool); // no task bar entry
    const Qt::WindowFlags ghost = PositionForm->windowFlags();
    EXPECT_TRUE(ghost.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(ghost.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(ghost.testFlag(Qt::WindowDoesNotAcceptFocus));
    // The ghost passes mouse input through to what lies under it.
    EXPECT_TRUE(ghost.testFlag(Qt::WindowTransparentForInput));
    // Only the ghost's move button stays enabled; every other ghost button is disabled.
    EXPECT_TRUE(PositionForm->QBarBtn->isEnabled());
    for (const char *name : {"DVButton", "ConfigButton", "OCRButton", "CabinetButton",
                             "PhoneButton", "HelpButton", "AboutButton", "ExitButton"}) {
        // Each button is checked on both forms, and the streamed name identifies which one failed.
        EXPECT_FALSE(button(PositionForm, name)->isEnabled()) << name;
        EXPECT_TRUE(button(QuixbarForm, name)->isEnabled()) << name;
        // Equal glyph counts mean the ghost's disabled buttons have the same pictures as the
        // bar's.
        EXPECT_EQ(button(PositionForm, name)->numGlyphs(), button(QuixbarForm, name)->numGlyphs());
    }
    // Exit holds two images, a normal and a disabled one; PicturesHaveTheirSizes shows them side
    // by side in one 32 x 16 glyph.
    EXPECT_EQ(QuixbarForm->ExitButton->numGlyphs(), 2);

    // The About box has a fixed size, but its position is checked in the loop below from its own
    // width and height.
    EXPECT_EQ(AboutBox->size(), QSize(441, 259));
    // The boxes are centred on the screen, black text on the work space's colour.
    for (QWidget *box : {static_cast<QWidget *>(AboutBox), static_cast<QWidget *>(CreditsForm)}) {
        // Same centring formula as the splash, using each box's own size.
        EXPECT_EQ(box->pos(),
                  QPoint(area.x() + (area.width() - box->width()) / 2,
                         area.y() + (area.height() - box->height()) / 2))
            << box->objectName().toStdString();
        // Text colour is set explicitly rather than taken from the style.
        EXPECT_EQ(box->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    // The field has its own palette, so it is checked separately from the box.
    EXPECT_EQ(AboutBox->AboutUserField->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(AboutBox->AboutOKButton->geometry(), QRect(314, 34, 97, 25));
    // The Credits button keeps its own caption; no language key sets it.
    EXPECT_EQ(AboutBox->AuthorButton->text(), QStringLiteral("&Credits"));
    EXPECT_EQ(CreditsForm->size(), QSize(401, 209));
    // Read-only, so the thanks list can't be edited.
    EXPECT_TRUE(CreditsForm->ThanksMemo->isReadOnly());
    // Splitting on newlines gives one entry per memo line, blank lines included.
    const QStringList thanks = CreditsForm->ThanksMemo->toPlainText().split('\n');
    // 15 entries: a heading, a blank, ten names (the first nine ending in a comma), the closing
    // line, a blank, and a final entry.
    ASSERT_EQ(thanks.size(), 15);
    EXPECT_EQ(thanks[0], QStringLiteral("Many thanks to:"));
    EXPECT_EQ(thanks[1], QString());
    for (int i = 2; i < 11; ++i)
        EXPECT_TRUE(thanks[i].endsWith(',')) << i;
    // The last name ends the list, so it has no comma.
    EXPECT_FALSE(thanks[11].endsWith(','));
    EXPECT_EQ(thanks[12],
              QStringLiteral("And all the others who have contributed to this product."));
    // Entry 14 is not checked.
    EXPECT_EQ(thanks[13], QString());
}

// The splash timer: 6000 ms from the bar's creation, one firing that hides the splash and
// leaves the bar.
TEST_F(LauncherTest, SplashTimer)
{
    // A full start shows both windows, so the timer's effect on visibility can be seen.
    start();
    // The timer belongs to the bar, not the splash.
    QTimer *timer = QuixbarForm->Timer1;
    EXPECT_EQ(timer->interval(), 6000);
    // It was started in the bar's constructor, as BarAsDesigned shows; start-up does not have to
    // start it.
    EXPECT_TRUE(timer->isActive()); // running since the bar was created
    EXPECT_TRUE(QBarForm->isVisible());
    EXPECT_TRUE(QuixbarForm->isVisible());
    // Emits the timer's timeout through the meta-object, so the handler runs at once without
    // waiting 6000 ms.
    QMetaObject::invokeMethod(timer, "timeout");
    // The handler stops the timer, so it fires once and not every 6000 ms.
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(QBarForm->isVisible());
    EXPECT_TRUE(QuixbarForm->isVisible());
    // The splash is only hidden; it stays the main form, so the application keeps running.
    EXPECT_EQ(platform::Application::instance()->mainForm(), QBarForm); // hidden, not gone
    EXPECT_FALSE(platform::Application::instance()->terminated());
}

// The bar's window goes on the screen first, then the splash's, both before anything queued runs:
// the bar is in a window manager's hands without waiting for the splash's.
TEST_F(LauncherTest, BarWindowThenTheSplashs)
{
    // Creates the forms without showing them, so the show order can be observed below.
    startHidden();
    QStringList order;
    // Signals are connected for both forms; the loop order does not set the order in which they
    // are recorded.
    for (QWidget *form : {static_cast<QWidget *>(QBarForm), static_cast<QWidget *>(QuixbarForm)}) {
        // Creates the native window, so windowHandle() is not null for the connection.
        form->winId();
        QObject::connect(form->windowHandle(), &QWindow::visibleChanged, form,
                         [&order, form](bool visible) {
                             // Only becoming visible is recorded; hiding is ignored.
                             if (visible)
                                 order << form->objectName();
                         });
    }
    // Posted before the show, so it runs at the first event processing after show(). Both windows
    // must therefore be visible before control returns to the loop.
    QMetaObject::invokeMethod(
        qApp, [&order] { order << QStringLiteral("queued"); }, Qt::QueuedConnection);
    // Showing the splash also brings the bar up, and the bar must come first.
    QBarForm->show();
    // Spins the event loop until the posted call has run; fails if it never does.
    ASSERT_TRUE(testsupport::waitUntil([&] { return order.contains(QStringLiteral("queued")); }));
    EXPECT_EQ(order,
              QStringList({QStringLiteral("QuixbarForm"), QStringLiteral("QBarForm"),
                           QStringLiteral("queued")}));
}

// Nothing of the splash's pictures is read before the bar is up: they are decoded when the splash
// is first painted, and then shown as the files hold them.
TEST_F(LauncherTest, SplashPicturesReadAfterTheBarIsUp)
{
    // Start-up leaves the splash images undecoded.
    startHidden();
    // Decoding is deferred, so start-up has not read the splash pictures.
    EXPECT_FALSE(QBarForm->Image1->isDecoded());
    EXPECT_FALSE(QBarForm->Image2->isDecoded());
    // Creates the bar's native window so its handle can be connected.
    QuixbarForm->winId();
    // Starts as true, so the check below fails if the bar's visibility signal never fires.
    bool decodedWhenBarShown = true;
    QObject::connect(QuixbarForm->windowHandle(), &QWindow::visibleChanged, QuixbarForm,
                     [&](bool visible) {
                         // At the moment the bar turns visible, neither splash picture may be
                         // decoded yet.
                         if (visible)
                             decodedWhenBarShown
                                 = QBarForm->Image1->isDecoded() || QBarForm->Image2->isDecoded();
                     });
    // One show brings up both windows, bar first.
    QBarForm->show();
    EXPECT_FALSE(decodedWhenBarShown);
    // Painting the splash triggers the decode, which happens later in the event loop.
    ASSERT_TRUE(testsupport::waitUntil(
        [] { return QBarForm->Image1->isDecoded() && QBarForm->Image2->isDecoded(); }));
    // The title picture on the splash's white, where it belongs.
    const QPixmap title = QBarForm->Image2->pixmap();
    // The reference image: the title pixmap drawn over white in the same RGB32 format as the grab,
    // so transparent pixels compare as white.
    QImage expected(title.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter(&expected).drawPixmap(0, 0, title);
    // Converting to RGB32 makes the comparison independent of the grab's own pixel format.
    const QImage splash = QBarForm->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Compares the area at Image2's position (14, 16) with the reference, pixel for pixel.
    EXPECT_EQ(splash.copy(QRect(QPoint(14, 16), title.size())), expected);
}

// The program entry: the splash and the bar come up together, under the program's title, with
// the bare help file name; Exit ends the message loop.
TEST_F(LauncherTest, ProgramEntry)
{
    // Row and Col are written in that order; the file check at the end shows they are kept as
    // written.
    writeWinIni("[Quixbar]\nRow=40\nCol=70\n");
    auto *app = platform::Application::instance();
    // These are set inside the loop and checked after it ends, because RunLauncher only returns
    // once the loop stops.
    bool bothShown = false;
    QString title, barTitle, helpFile;
    // If Exit does not end the loop, this ends it after 20 s, and the checks below then fail
    // instead of hanging.
    QTimer::singleShot(20000, app, [&] { app->terminate(); }); // bound on the run
    // A zero-delay shot runs once the launcher's loop is running, after start-up has shown its
    // windows.
    QTimer::singleShot(0, app, [&] {
        bothShown = QBarForm->isVisible() && QuixbarForm->isVisible();
        title = app->title();
        barTitle = QuixbarForm->windowTitle();
        helpFile = app->helpFile();
        // Clicking Exit from inside the loop is what should end RunLauncher.
        click(QuixbarForm->ExitButton);
    });
    // Blocks until the application terminates.
    RunLauncher();
    EXPECT_TRUE(bothShown);
    EXPECT_EQ(title, QStringLiteral("Quixbar 2.0.1.1"));
    EXPECT_EQ(barTitle, QStringLiteral("Quixbar 2.0.1.1"));
    // The help file name has no folder.
    EXPECT_EQ(helpFile, QStringLiteral("Qx.Hlp"));
    EXPECT_TRUE(app->terminated());
    // Exit writes Win.Ini: the stored Row and Col stay as they were, and Axis=H is added after
    // them.
    EXPECT_EQ(testsupport::readFileBytes(winIniPath()), "[Quixbar]\nRow=40\nCol=70\nAxis=H\n");
}

// Every picture shows at its fixed logical size, on the bar and on its ghost alike.
TEST_F(LauncherTest, PicturesHaveTheirSizes)
{
    // Pictures are loaded at construction, so no show is needed.
    startHidden();
    const struct
    {
        const char *button;
        // The expected size in device-independent pixels.
        QSize Glyph;
    } Glyphs[] = {{"QBarBtn", {23, 17}},    {"DVButton", {20, 16}},      {"ConfigButton", {20, 16}},
                  {"OCRButton", {20, 16}},  {"CabinetButton", {16, 16}}, {"PhoneButton", {16, 16}},
                  {"HelpButton", {20, 16}}, {"AboutButton", {20, 16}},   {"ExitButton", {32, 16}}};
    // The bar and its ghost must carry the same pictures.
    for (QWidget *form :
         {static_cast<QWidget *>(QuixbarForm), static_cast<QWidget *>(PositionForm)}) {
        for (const auto &g : Glyphs) {
            // Names the form and the button in any failure from this iteration.
            SCOPED_TRACE(form->objectName().toStdString() + " " + g.button);
            const platform::SpeedButton *b = button(form, g.button);
            // A null glyph would give a 0 x 0 size; asserting first makes that failure clear.
            ASSERT_FALSE(b->glyph().isNull());
            // deviceIndependentSize divides by the pixmap's device pixel ratio, so the check holds
            // at any screen scale.
            EXPECT_EQ(b->glyph().deviceIndependentSize().toSize(), g.Glyph);
        }
    }
    // Exit's glyph holds its normal and its disabled image side by side.
    EXPECT_EQ(QuixbarForm->ExitButton->currentImage().deviceIndependentSize().toSize(),
              QSize(16, 16));
    // The splash images are checked only for size here; their contents are compared in
    // SplashPicturesReadAfterTheBarIsUp.
    EXPECT_EQ(QBarForm->Image1->pixmap().deviceIndependentSize().toSize(), QSize(213, 180));
    EXPECT_EQ(QBarForm->Image2->pixmap().deviceIndependentSize().toSize(), QSize(224, 90));
    EXPECT_EQ(AboutBox->Image1->pixmap().deviceIndependentSize().toSize(), QSize(140, 81));
    EXPECT_EQ(CreditsForm->Image1->pixmap().deviceIndependentSize().toSize(), QSize(126, 51));
    // The bar has a window icon, as its task bar entry would show.
    EXPECT_FALSE(QuixbarForm->windowIcon().isNull());
}

namespace {
// Parameterised over language codes. The instantiation below lists eng, deu and fra.
class ShippedLanguageTest : public LauncherTest, public ::testing::WithParamInterface<const char *>
{
};
} // namespace

// The language file the suite ships gives every text in each of its languages.
TEST_P(ShippedLanguageTest, ShippedLanguageFileHasEveryText)
{
    // Selects the language under test through Win.Ini.
    writeWinIni("[Quixbar]\nLanguage=" + QByteArray(GetParam()) + "\n");
    // Points the executable folder at the launcher's build folder, so start-up reads the Qx.Lng
    // shipped there instead of a test-written one.
    platform::exeFolderHook = [] { return testsupport::launcherDir() + '/'; };
    // Start-up reads the shipped file from that folder, as set by the hook above.
    startHidden();
    const QStringList texts = languageTargets();
    // Any "Problem" means some key was missing in this language's section; joining the texts shows
    // which one.
    EXPECT_FALSE(texts.contains(QStringLiteral("Problem"))) << texts.join('|').toStdString();
    // Index 0 falls back to a different text than "Problem", so it needs its own check.
    EXPECT_NE(texts[0], QStringLiteral("Move Quixbar Tool Bar"));
}

// Instantiated with eng, deu and fra.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguageTest, ::testing::Values("eng", "deu", "fra"),
                         [](const ::testing::TestParamInfo<const char *> &row) {
                             // The language code itself becomes the test's name suffix.
                             return std::string(row.param);
                         });

// The bar as its class makes it, before start-up gives it settings and texts: every button's
// hint and visibility, and the design position and size.
TEST_F(LauncherTest, BarAsDesigned)
{
    // Built directly, with no start-up, so only the constructor's defaults apply.
    TQuixbarForm bar;
    const struct
    {
        const char *name;
        const char *hint;
        // Design-time visibility. Only Exit, Help, About and the move button are shown before
        // start-up.
        bool Visible;
    } buttons[] = {
        {"DVButton", "Halvane Dovrane", false},
        {"ExitButton", "Exit Quixbar", true},
        {"HelpButton", "Quixbar Help", true},
        {"AboutButton", "About Quixbar", true},
        {"PhoneButton", "Halvane Tazlo", false},
        {"OCRButton", "Halvane Quillex", false},
        {"CabinetButton", "Halvane Kavarn", false},
        {"ConfigButton", "Halvane Dovrane Configuration", false},
        {"QBarBtn", "Move Quixbar Tool bar", true},
    };
    // All nine buttons share the same 29 x 21 size and have no caption, only a glyph.
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.name);
        platform::SpeedButton *found = button(&bar, b.name);
        ASSERT_NE(found, nullptr);
        // The move button's design hint is "Tool bar", which differs from the language fallback
        // "Tool Bar".
        EXPECT_EQ(platform::hint(found), QString::fromLatin1(b.hint));
        // Checked with isHidden, because the bar itself is never shown here.
        EXPECT_EQ(!found->isHidden(), b.Visible);
        EXPECT_EQ(found->size(), QSize(29, 21));
        EXPECT_TRUE(found->text().isEmpty());
    }
    // These are design-time values; start-up later replaces the position with the stored or
    // default one.
    EXPECT_EQ(bar.pos(), QPoint(10, 11));
    EXPECT_EQ(bar.size(), QSize(262, 22));
    EXPECT_FALSE(bar.isVisible());
    // The splash timer already runs on a bar that was never shown.
    EXPECT_TRUE(bar.Timer1->isActive());
    // No speed buttons beyond the nine listed.
    EXPECT_EQ(bar.findChildren<platform::SpeedButton *>().size(), 9);
}

// The About and Credits boxes' controls where they belong, before any language text.
TEST_F(LauncherTest, BoxesAsDesigned)
{
    // Both boxes are built directly, so the checks see design texts without language texts.
    TAboutBox about;
    TCreditsForm Credits;
    // Design title; LanguageTexts shows the language file replacing it.
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Quixbar - About"));
    EXPECT_EQ(platform::hint(&about), QStringLiteral("Select OK to return"));
    // The box font is bold, but the labels set their own non-bold font while the fields stay bold.
    EXPECT_EQ(about.font().bold(), true);
    EXPECT_EQ(about.AboutUserLabel->font().bold(), false);
    EXPECT_EQ(about.AboutUserField->font().bold(), true);
    const struct
    {
        // Each control is checked against its parent and its position relative to that parent.
        QWidget *control;
        QWidget *parent;
        QPoint at;
        // A default QSize is invalid, so the size check is skipped for rows that leave it out.
        QSize size; // not fixed (invalid) for labels, which fit their text
    } Controls[] = {
        {about.AboutPanel, &about, {8, 8}, {425, 243}},
        {about.Image1, about.AboutPanel, {8, 8}, {140, 81}},
        {about.Panel1, about.AboutPanel, {296, 15}, {113, 73}},
        {about.AboutOKButton, &about, {314, 34}, {97, 25}},
        {about.AuthorButton, &about, {314, 66}, {97, 25}},
        {about.AboutUserLabel, about.AboutPanel, {8, 96}, {}},
        {about.AboutUserField, about.AboutPanel, {128, 96}, {}},
        {about.AboutCompanyLabel, about.AboutPanel, {8, 112}, {}},
        {about.AboutCompanyField, about.AboutPanel, {128, 112}, {}},
        {about.AboutVersionNoLabel, about.AboutPanel, {8, 128}, {}},
        {about.AboutVersionField, about.AboutPanel, {128, 128}, {}},
        {about.AboutGroupBox, about.AboutPanel, {8, 160}, {409, 73}},
        {Credits.Panel1, &Credits, {6, 8}, {387, 193}},
        {Credits.Image1, Credits.Panel1, {8, 8}, {129, 57}},
        {Credits.ThanksMemo, Credits.Panel1, {8, 64}, {369, 121}},
        {Credits.OKPanel, Credits.Panel1, {240, 8}, {137, 49}},
        {Credits.OKButton, Credits.OKPanel, {10, 10}, {113, 25}},
    };
    // SCOPED_TRACE names the control in any failure from this iteration.
    for (const auto &c : Controls) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        // Checked first, since positions are relative to the parent.
        EXPECT_EQ(c.control->parentWidget(), c.parent);
        EXPECT_EQ(c.control->pos(), c.at);
        // Labels and fields size to their text, so only fixed sizes are compared.
        if (c.size.isValid()) {
            EXPECT_EQ(c.control->size(), c.size);
        }
    }
    // The notice fills its group box, inside the frame.
    EXPECT_EQ(about.AboutWarningLabel->parentWidget(), about.AboutGroupBox);
    // contentsRect leaves out the group box's frame and title, so the label must lie fully inside
    // them.
    EXPECT_TRUE(about.AboutGroupBox->contentsRect().contains(about.AboutWarningLabel->geometry()));
    // Word wrap keeps the notice's text inside the box's fixed width.
    EXPECT_TRUE(about.AboutWarningLabel->wordWrap());
    // The design caption has no mnemonic, while language captions such as "&User" do.
    EXPECT_EQ(about.AboutUserLabel->caption(), QStringLiteral("User"));
    EXPECT_EQ(about.AboutOKButton->text(), QStringLiteral("&OK"));
    // Both OK buttons start as "&OK"; the language file later replaces both from one key.
    EXPECT_EQ(Credits.OKButton->text(), QStringLiteral("&OK"));
    EXPECT_EQ(Credits.windowTitle(), QStringLiteral("Thanks to:"));
}
