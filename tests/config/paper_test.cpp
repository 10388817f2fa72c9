// The dialog's first showing: the five paper lists from Dv.Lng, their selections and the
// default size.
#include "fixture.h"

#include "config/Dvc01.h"
#include "platform/widgets/radiogroup.h"

#include <QComboBox>

using namespace config;

using namespace testsupport;

namespace {
// The list entries when [Paper Name] names nothing. They match ExpectedPaperKeys except position
// 13, whose key is "Letter" but whose shown name is "US Letter".
const QStringList FallbackNames
    = {"A2", "A3",        "A4",     "A5",    "A6",        "B4",        "B5",     "C6",
       "DL", "Executive", "Hagaki", "Legal", "US Letter", "Statement", "Tabloid"};

// Gives every key of the shared table a name "<key> name", e.g. "A4=A4 name". No entry is then "A4
// 210 x 297 mm", and unnamed lookups fall through to position 1 unless a row adds that name.
QByteArray fifteenNames()
{
    QByteArray names = "[Paper Name]\n";
    for (const QString &key : ExpectedPaperKeys)
        names += key.toLatin1() + "=" + key.toLatin1() + " name\n";
    return names;
}

struct PaperCase
{
    const char *name;
    QByteArray dvLng;
    // Each value is compared against currentIndex() + 1, hence 1-based.
    std::array<int, 5> positions; // selected position (1 to 15) of lists 1 to 5
    int defaultItem; // selected radio item, 0 for the first, -1 for none
    QStringList entries = {}; // list 1's entries when checked
    friend void PrintTo(const PaperCase &c, std::ostream *out) { *out << c.name; }
};
} // namespace

// Each row replaces the installation's Dv.Lng before the tool starts.
class DvConfPaperTest : public ConfigTest, public ::testing::WithParamInterface<PaperCase>
{
};

TEST_P(DvConfPaperTest, ListsAndDefaultAfterFirstShowing)
{
    const PaperCase &c = GetParam();
    writeInstallation();
    // Written after writeInstallation so this Dv.Lng overrides the ordinary one.
    writeProgram(QStringLiteral("Dv.Lng"), c.dvLng);
    startTool();
    // The lists are filled by the dialog's first showing, not by start-up, so this must come
    // before any read.
    showDialog();

    // ComboBox2's entries are the reference that every one of the five lists must equal.
    QStringList first;
    for (int i = 0; i < DvConfForm->ComboBox2->count(); ++i)
        first.append(DvConfForm->ComboBox2->itemText(i));
    // Fifteen entries whatever the file holds, even with no names at all.
    ASSERT_EQ(first.size(), 15);
    if (!c.entries.isEmpty()) {
        EXPECT_EQ(first, c.entries);
    }
    for (int n = 1; n <= 5; ++n) {
        QComboBox *list = DvConfForm->PaperList(n);
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries.append(list->itemText(i));
        EXPECT_EQ(entries, first) << "list " << n;
        EXPECT_EQ(list->currentIndex() + 1, c.positions[size_t(n - 1)]) << "list " << n;
        EXPECT_FALSE(list->isEditable());
    }
    // -1 means no radio item selected; 0 is the item for DefaultSize=1.
    EXPECT_EQ(DvConfForm->SizeGroup->itemIndex(), c.defaultItem);
}

// Traces. A missing Size.n reads Legal, and with fifteenNames that is position 12. A missing name
// reads "A4 210 x 297 mm", so it is found only where some entry has that exact text (UnknownKey:
// 3, NamesAreCaseSensitive: 2). DefaultSize defaults to 4 and becomes item 3. Values 0 and -3
// select none, 9 is held at item 4, and 0x2 reads as 2. With equal names the later position, B5 at
// 7, is chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, DvConfPaperTest,
    ::testing::Values(
        // Every lookup falls back to "A4 210 x 297 mm", which is no entry: position 1.
        PaperCase {"NoPaperNames",
                   "[eng]\nSize.1=A4\nSize.2=Letter\nSize.3=Tabloid\n",
                   {1, 1, 1, 1, 1},
                   3,
                   FallbackNames},
        PaperCase {"UnknownKeyFindsTheA4Name",
                   "[Paper Name]\nA4=A4 210 x 297 mm\nA5=A5 name\n[eng]\nSize.1=A5\nSize.2=Foo\n",
                   {4, 3, 3, 3, 3},
                   3},
        PaperCase {"MissingSizesAreLegal", fifteenNames(), {12, 12, 12, 12, 12}, 3},
        PaperCase {"StoredSizes",
                   fifteenNames()
                       + "[eng]\nSize.1=A3\nSize.2=Letter\nSize.3=Tabloid\nSize.4=A2\n"
                         "Size.5=DL\nDefaultSize=1\n",
                   {2, 13, 15, 1, 9},
                   0},
        PaperCase {"LastEqualNameWins",
                   "[Paper Name]\nA5=Same\nB5=Same\nA2=Other\n[eng]\nSize.1=A5\nSize.2=B5\n"
                   "Size.3=A2\n",
                   {7, 7, 1, 1, 1},
                   3},
        PaperCase {
            "LetterMissingFallsToA4",
            "[Paper Name]\nA4=A4 210 x 297 mm\nA2=A2 name\n[eng]\nSize.1=A2\nSize.3=Letter\n",
            {1, 3, 3, 3, 3},
            3},
        PaperCase {"KeyOutsideTheTableWithoutA4Name",
                   "[Paper Name]\nA4=A4\n[eng]\nSize.2=A1\n",
                   {1, 1, 1, 1, 1},
                   3},
        PaperCase {"EmptyNameIsAnEntry",
                   "[Paper Name]\nB4=\n[eng]\nSize.1=B4\nSize.2=A3\n",
                   {6, 1, 1, 1, 1},
                   3,
                   {"A2", "A3", "A4", "A5", "A6", "", "B5", "C6", "DL", "Executive", "Hagaki",
                    "Legal", "US Letter", "Statement", "Tabloid"}},
        PaperCase {"NamesAreCaseSensitive",
                   "[Paper Name]\nA3=A4 210 x 297 mm\nA4=a4 210 x 297 mm\n[eng]\nSize.1=X\n",
                   {2, 2, 2, 2, 2},
                   3},
        PaperCase {"LanguageSectionInCapitals",
                   fifteenNames() + "[ENG]\nSize.1=A6\nDefaultSize=5\n",
                   {5, 12, 12, 12, 12},
                   4},
        PaperCase {"OtherLanguageIgnored",
                   fifteenNames() + "[deu]\nSize.1=A6\nDefaultSize=1\n",
                   {12, 12, 12, 12, 12},
                   3},
        PaperCase {"DefaultZeroSelectsNone", "[eng]\nDefaultSize=0\n", {1, 1, 1, 1, 1}, -1},
        PaperCase {"DefaultNegativeSelectsNone", "[eng]\nDefaultSize=-3\n", {1, 1, 1, 1, 1}, -1},
        PaperCase {"DefaultAboveFiveSelectsFive", "[eng]\nDefaultSize=9\n", {1, 1, 1, 1, 1}, 4},
        PaperCase {"DefaultHexadecimal", "[eng]\nDefaultSize=0x2\n", {1, 1, 1, 1, 1}, 1},
        PaperCase {"DefaultNotANumberIsFour", "[eng]\nDefaultSize=two\n", {1, 1, 1, 1, 1}, 3}),
    [](const auto &row) { return std::string(row.param.name); });

// The table behind the lists: the fifteen keys in the order of Dv.Lng's positions, and positions
// outside it.
TEST(DvConfPaperTableTest, KeysFollowTheSharedOrder)
{
    // The shared list and the tool's table must agree in length before positions are compared.
    ASSERT_EQ(ExpectedPaperKeys.size(), PaperCount);
    for (int p = 1; p <= PaperCount; ++p)
        EXPECT_EQ(PaperKeyAt(p), ExpectedPaperKeys.at(p - 1)) << p;
    // Position 13 keys "Letter" while table index 12 (0-based) holds the fallback "US Letter";
    // PaperKeyAt is 1-based.
    EXPECT_EQ(PaperKeyAt(13), QStringLiteral("Letter"));
    EXPECT_EQ(QString::fromLatin1(PaperTable[12].FallbackName), QStringLiteral("US Letter"));
    // Positions outside 1 to 15 give an empty QString rather than failing.
    for (const int outside : {0, -1, 16})
        EXPECT_EQ(PaperKeyAt(outside), QString()) << outside;
}

class DvConfShowingTest : public ConfigTest
{
};

// Showing the dialog again keeps the user's picks: the lists are filled only once.
TEST_F(DvConfShowingTest, SecondShowingKeepsTheChoices)
{
    writeInstallation();
    startTool();
    showDialog();
    // Any pick away from the stored size works; 10 is position 11, "Hagaki".
    DvConfForm->ComboBox4->setCurrentIndex(10);
    DvConfForm->hide();
    // Showing again reruns the show handler.
    DvConfForm->show();
    // Still 15, not 30: a second fill would have appended and reset the pick.
    EXPECT_EQ(DvConfForm->ComboBox2->count(), 15);
    EXPECT_EQ(DvConfForm->ComboBox4->currentIndex(), 10);
}
