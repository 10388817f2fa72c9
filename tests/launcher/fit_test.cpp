// Every window of the launcher with text, in every shipped language and with long names, shows
// each text whole at the design's places. The same cases run at scale 1 and, as
// launcher_fit_test_x2, at scale 2.
#include "launcher_fixture.h"

#include "launcher/Qx01.h"
#include "launcher/Qx02.h"
#include "launcher/Qx03.h"
#include "launcher/Qx04.h"
#include "support/layout.h"
#include "support/paths.h"
#include "support/table.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

using namespace launcher;

namespace {

struct FitRow
{
    const char *name;
    const char *language;
    friend void PrintTo(const FitRow &row, std::ostream *out) { *out << row.name; }
};

const FitRow FitRows[] = {{"English", "eng"}, {"German", "deu"}, {"French", "fra"}};

class LauncherFitTest : public LauncherTest, public ::testing::WithParamInterface<FitRow>
{
};

} // namespace

TEST_P(LauncherFitTest, EveryTextWhole)
{
    QFile texts(testsupport::sourceDir() + QStringLiteral("/suite/launcher/Qx.Lng"));
    ASSERT_TRUE(texts.open(QIODevice::ReadOnly));
    writeLanguageFile(texts.readAll());
    writeWinIni("[Quixbar]\nLanguage=" + QByteArray(GetParam().language) + "\n");
    // Forty characters each.
    writeHalvaneIni("[Quixbar]\nUser Name=Wilhelmina Oberhausen-Wolkenstein de Vri\n"
                    "Version No=2.0.1.1\n[Organisation]\n"
                    "Company Name=Oberhausen-Wolkenstein Kopiertechnik Gmb\n");
    start();
    EXPECT_EQ(testsupport::layoutFaults(QuixbarForm), QStringList()) << "bar";
    AboutBox->show();
    EXPECT_EQ(testsupport::layoutFaults(AboutBox), QStringList()) << "About";
    CreditsForm->show();
    EXPECT_EQ(testsupport::layoutFaults(CreditsForm), QStringList()) << "Credits";
}

INSTANTIATE_TEST_SUITE_P(Languages, LauncherFitTest, ::testing::ValuesIn(FitRows),
                         testsupport::rowName<FitRow>);
