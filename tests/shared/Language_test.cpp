// The language-file rules: lookups with their fallbacks.
#include "shared/IniFiles.h"
#include "shared/Language.h"
#include "support/files.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using testsupport::TempProgramFolder;

// One table row. The optionals tell "no file" and "the common fallback" apart from an empty value.
struct LookupCase
{
    const char *name;
    std::optional<QByteArray> file; // nothing: no language file
    QString language;
    QString key;
    std::optional<QString> fallback; // nothing: the common fallback
    QString expected;
};

// A lookup gives the entry of the language's section, or the fallback for a missing file,
// section or key; the code matches a section of any letter case.
TEST(LanguageText, EntryOrFallback)
{
    // CRLF line ends, an upper-case section name and an empty entry, so one file covers case
    // matching and empty text.
    const QByteArray file = "[ENG]\r\nHint.ExitButton=Exit Quixbar\r\nCaption.AboutBox=\r\n"
                            "[deu]\r\nHint.ExitButton=Beenden\r\n";
    const LookupCase rows[] = {
        {"entry", file, "eng", "Hint.ExitButton", std::nullopt, QStringLiteral("Exit Quixbar")},
        {"other language", file, "deu", "Hint.ExitButton", std::nullopt, QStringLiteral("Beenden")},
        {"capital section", file, "eng", "hint.exitbutton", std::nullopt,
         QStringLiteral("Exit Quixbar")},
        {"empty entry is text", file, "eng", "Caption.AboutBox", std::nullopt, QString()},
        {"missing key", file, "deu", "Caption.AboutBox", std::nullopt, QStringLiteral("Problem")},
        {"missing section", file, "fra", "Hint.ExitButton", std::nullopt,
         QStringLiteral("Problem")},
        {"empty code", file, "", "Hint.ExitButton", std::nullopt, QStringLiteral("Problem")},
        {"missing file", std::nullopt, "eng", "Hint.ExitButton", std::nullopt,
         QStringLiteral("Problem")},
        {"own fallback", std::nullopt, "eng", "Hint.MoveButton",
         QStringLiteral("Move Quixbar Tool Bar"), QStringLiteral("Move Quixbar Tool Bar")},
        {"own fallback unused", file, "eng", "Hint.ExitButton", QStringLiteral("Other"),
         QStringLiteral("Exit Quixbar")},
    };
    // Each row gets a fresh program folder, so the missing-file row really has no Qx.Lng.
    for (const LookupCase &row : rows) {
        TempProgramFolder program;
        if (row.file) {
            ASSERT_TRUE(program.addFile(QStringLiteral("Qx.Lng"), *row.file));
        }
        // The ini object is built even when no file exists; the missing-file row then expects the
        // fallback.
        const TIniFile language(program.folder() + QStringLiteral("Qx.Lng"));
        // Without a fallback in the row, the three-argument call uses the common fallback.
        const QString text = row.fallback
            ? LanguageText(language, row.language, row.key, *row.fallback)
            : LanguageText(language, row.language, row.key);
        EXPECT_EQ(text, row.expected) << row.name;
    }
    // Pins the common fallback to the "Problem" the rows above expect.
    EXPECT_EQ(FallbackText, QStringLiteral("Problem"));
}

} // namespace
