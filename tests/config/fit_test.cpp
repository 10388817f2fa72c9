// Every window of the tool, in every shipped language and with long names, shows each text whole
// at the design's places. The same cases run at scale 1 and, as config_fit_test_x2, at scale 2.
#include "fixture.h"

#include "config/Dvc01.h"
#include "config/Dvc02.h"
#include "config/Dvc03.h"
#include "config/FatalErr.h"
#include "config/Message.h"
#include "config/Welcome.h"
#include "support/layout.h"
#include "support/paths.h"
#include "support/table.h"

#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

#include <ostream>

using namespace config;

namespace {

struct FitRow
{
    const char *name;
    const char *language;
    friend void PrintTo(const FitRow &row, std::ostream *out) { *out << row.name; }
};

const FitRow FitRows[] = {{"English", "eng"}, {"German", "deu"}, {"French", "fra"}};

// Forty characters each: as long as a name the design's fields were ever seen with.
const QByteArray LongUser = "Wilhelmina Oberhausen-Wolkenstein de Vri";
const QByteArray LongCompany = "Oberhausen-Wolkenstein Kopiertechnik Gmb";

QByteArray shipped(const char *name)
{
    QFile file(testsupport::sourceDir() + QStringLiteral("/suite/copier/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ConfigFitTest : public ConfigTest, public ::testing::WithParamInterface<FitRow>
{
protected:
    void install()
    {
        writeInstallation();
        for (const char *name : {"DvConf.Lng", "Dv.Lng", "Halvane.Msg"}) {
            const QByteArray bytes = shipped(name);
            ASSERT_FALSE(bytes.isEmpty()) << name;
            writeProgram(QLatin1String(name), bytes);
        }
        const QByteArray language = GetParam().language;
        writeWin(QStringLiteral("Win.Ini"),
                 "[Dovrane]\nLanguage=" + language
                     + "\nBWDpi=300\nGreyDpi=200\nColourDpi=150\n"
                       "[Dovrane Configuration]\nRegistered User="
                     + LongUser + "\n");
        writeWin(QStringLiteral("Halvane.Ini"),
                 "[Dovrane]\nUser Name=" + LongUser
                     + "\nVersion No=3.4.2.2c\n[Organisation]\n"
                       "Company Name="
                     + LongCompany + "\n[Dovrane Configuration]\nVersion No=3.4\n");
    }
};

} // namespace

TEST_P(ConfigFitTest, EveryTextWhole)
{
    install();
    startTool();
    ASSERT_NE(WelcomeForm, nullptr);
    EXPECT_EQ(testsupport::layoutFaults(WelcomeForm), QStringList()) << "Welcome";
    // The long name ends short of the window's edge; cut short, it reads whole as its hint.
    if (WelcomeForm->UserNameLabel->isElided()) {
        EXPECT_EQ(platform::hint(WelcomeForm->UserNameLabel), QString::fromLatin1(LongUser));
    }

    showDialog();
    EXPECT_EQ(testsupport::layoutFaults(DvConfForm), QStringList()) << "dialog";

    QStringList aboutFaults {"not shown"};
    testsupport::onNextModal([&aboutFaults](QWidget *about) {
        aboutFaults = testsupport::layoutFaults(about);
        platform::setModalResult(about, platform::mrOk);
    });
    DvConfForm->AboutBitBtnClick();
    EXPECT_EQ(aboutFaults, QStringList()) << "About";

    CreditsForm->show();
    EXPECT_EQ(testsupport::layoutFaults(CreditsForm), QStringList()) << "Credits";
    CreditsForm->hide();

    QStringList messageFaults {"not shown"};
    testsupport::onNextModal([&messageFaults](QWidget *message) {
        messageFaults = testsupport::layoutFaults(message);
        static_cast<TMessageForm *>(message)->OKButton->click();
    });
    DisplayMessage(16, QStringLiteral("Dovrane"));
    EXPECT_EQ(messageFaults, QStringList()) << "message";

    // The fatal-error dialog is the same in every language.
    TFatalErrorForm fatal;
    fatal.FatalErrNo->setText(QStringLiteral("4"));
    fatal.show();
    EXPECT_EQ(testsupport::layoutFaults(&fatal), QStringList()) << "fatal error";
}

INSTANTIATE_TEST_SUITE_P(Languages, ConfigFitTest, ::testing::ValuesIn(FitRows),
                         testsupport::rowName<FitRow>);
