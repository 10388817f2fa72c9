#include "Dvc01.h"

#include "Dvc02.h"
#include "Dvc03.h"
#include "FatalErr.h"
#include "Message.h"
#include "Program.h"
#include "Welcome.h"
#include "platform/application.h"
#include "platform/scanner.h"
#include "platform/settings/atomicfile.h"
#include "platform/settings/paths.h"
#include "platform/settings/profile.h"
#include "platform/widgets/accessible.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/radiogroup.h"
#include "platform/widgets/spinedit.h"
#include "shared/IniFiles.h"
#include "shared/Language.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <exception>
#include <functional>
#include <utility>

namespace config {

TDvConfForm *DvConfForm = nullptr;

QString LanguageName;
QString ExeFolder;
int BWDpi = 0;
int GreyDpi = 0;
int ColourDpi = 0;
QString UserName;
QString CompanyName;
QString VersionNo;

const TPaperRow PaperTable[PaperCount] = {
    {"A2", "A2"},
    {"A3", "A3"},
    {"A4", "A4"},
    {"A5", "A5"},
    {"A6", "A6"},
    {"B4", "B4"},
    {"B5", "B5"},
    {"C6", "C6"},
    {"DL", "DL"},
    {"Executive", "Executive"},
    {"Hagaki", "Hagaki"},
    {"Legal", "Legal"},
    {"Letter", "US Letter"},
    {"Statement", "Statement"},
    {"Tabloid", "Tabloid"},
};

namespace {
const QString DovraneSection = QStringLiteral("Dovrane");
const QString PaperNameSection = QStringLiteral("Paper Name");

QString SizeKey(int N)
{
    return QStringLiteral("Size.") + QString::number(N);
}
} // namespace

TDvConfForm::TDvConfForm()
{
    // The controls take the dialog's font as they are made: set afterwards, every text field
    // would first be laid out in the default font and then again. They measure their texts as
    // they are made, so the font is made with the installed face of the design's fonts.
    platform::designFamily();
    setFont(platform::arialFont(13));
    setupUi(this);
    setBorderStyle(platform::BorderStyle::Dialog);
    platform::setCaption(this, QStringLiteral("Dovrane Configuration"));
    // The client area that a 568 by 340 dialog frame leaves.
    setClientSize(560, 313);
    SetLook();
    SetTabOrder();
    SetAccessibleNames();
    platform::setHint(DpiBox, QStringLiteral("Set Dots Per Inch resolutions"));
    platform::setHint(SizeGroup, QStringLiteral("Set paper sizes and default size"));
    platform::setHint(SourceListBox, QStringLiteral("Choose scanner to use for Dovrane"));

    platform::bind(Button1, &QPushButton::clicked, this, &TDvConfForm::Button1Click);
    platform::bind(AboutBitBtn, &QPushButton::clicked, this, &TDvConfForm::AboutBitBtnClick);
    platform::bind(CancelBitBtn, &QPushButton::clicked, this, &TDvConfForm::CancelBitBtnClick);
    platform::bind(ExitBitBtn, &QPushButton::clicked, this, &TDvConfForm::ExitBitBtnClick);
    platform::bind(this, &platform::Form::shown, this, &TDvConfForm::FormShow);
    centerOnScreen();
}

// What the form file cannot say: the style's colours, the buttons' font by pixel size with its
// stand-ins, and the swatches for the screen's density.
void TDvConfForm::SetLook()
{
    platform::setWorkSpaceColour(this);
    SetToolIcon(this);
    for (QGroupBox *Box : {DpiBox, static_cast<platform::GroupBox *>(SizeGroup), SourceListBox}) {
        platform::setButtonFaceColour(Box);
        platform::setBlackText(Box);
    }
    for (int N = 1; N <= 5; ++N)
        platform::setBlackText(PaperList(N));
    for (QPushButton *Button : {AboutBitBtn, CancelBitBtn, ExitBitBtn}) {
        Button->setFont(platform::arialFont(11));
        platform::setBlackText(Button);
    }
    const struct
    {
        QLabel *Image;
        const char *Picture;
    } Swatches[] = {{BWImage, ":/config/bw.png"},
                    {GreyImage, ":/config/grey.png"},
                    {ColourImage, ":/config/colour.png"}};
    for (const auto &Swatch : Swatches)
        Swatch.Image->setPixmap(
            platform::loadPicture(QString::fromLatin1(Swatch.Picture), QSize(32, 16)));
}

// What a screen reader says of the controls that their pictures and places say to the eye.
void TDvConfForm::SetAccessibleNames()
{
    // A resolution field is known by its label's caption, in every language.
    for (const auto &[Label, Spin] :
         {std::pair(BWLabel, BWSpinEdit), std::pair(GreyLabel, GreySpinEdit),
          std::pair(ColourLabel, ColourSpinEdit)}) {
        Label->setBuddy(Spin);
        platform::setAccessibleLabel(Spin, Label->caption());
    }
    for (int N = 1; N <= 5; ++N) {
        // A list's current item is what it shows; its place is what a listener needs to hear.
        // Screen readers on Linux take a list's name from its current item and its label from
        // the label it is the buddy of, so it gets a label that lies hidden under it: one of no
        // size would not reach them.
        QComboBox *List = PaperList(N);
        const QString Place = QStringLiteral("Paper size %1").arg(N);
        List->setAccessibleName(Place);
        auto *Name = new QLabel(Place, List->parentWidget());
        Name->setObjectName(QStringLiteral("PaperSizeLabel") + QString::number(N));
        Name->setGeometry(List->x(), List->y(), 1, 1);
        Name->lower();
        Name->setBuddy(List);
        SizeGroup->button(N - 1)->setAccessibleName(QStringLiteral("Default paper size %1").arg(N));
    }
}

void TDvConfForm::SetTabOrder()
{
    QList<QWidget *> Chain
        = {BWSpinEdit->lineEdit(), GreySpinEdit->lineEdit(), ColourSpinEdit->lineEdit()};
    for (int I = 0; I < 5; ++I)
        Chain.append(SizeGroup->button(I));
    for (int N = 1; N <= 5; ++N)
        Chain.append(PaperList(N));
    Chain.append(Button1);
    Chain.append(CancelBitBtn);
    for (qsizetype I = 1; I < Chain.size(); ++I)
        setTabOrder(Chain.at(I - 1), Chain.at(I));
    FFocusOrder = Chain;
}

bool TDvConfForm::focusNextPrevChild(bool next)
{
    // Qt's chain goes on from Cancel through every other control of the dialog, and Tab found
    // the second resolution there before the first: the loop is closed here, over the stops alone.
    QList<QWidget *> Stops;
    for (QWidget *Control : std::as_const(FFocusOrder)) {
        if ((Control->focusPolicy() & Qt::TabFocus) && Control->isVisibleTo(this)
            && Control->isEnabled())
            Stops.append(Control);
    }
    if (Stops.isEmpty())
        return platform::Form::focusNextPrevChild(next);
    const qsizetype Count = Stops.size();
    const qsizetype At = Stops.indexOf(focusWidget());
    const qsizetype To = At < 0 ? (next ? 0 : Count - 1) : (At + (next ? 1 : Count - 1)) % Count;
    Stops.at(To)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QComboBox *TDvConfForm::PaperList(int N) const
{
    QComboBox *const Lists[] = {ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6};
    return Lists[N - 1];
}

int FindPaperPosition(const QString &DisplayName)
{
    int Position = 1;
    for (int P = 1; P <= PaperCount; ++P)
        if (DvConfForm->ComboBox2->itemText(P - 1) == DisplayName)
            Position = P;
    return Position;
}

QString PaperKeyAt(int Position)
{
    if (Position < 1 || Position > PaperCount)
        return QString();
    return QString::fromLatin1(PaperTable[Position - 1].Key);
}

void TDvConfForm::FormShow()
{
    // The paper lists are filled once; showing the window again must not undo the user's picks.
    if (FShown)
        return;
    FShown = true;

    const TIniFile DvLng(ExeFolder + QStringLiteral("Dv.Lng"));
    for (const TPaperRow &Row : PaperTable)
        ComboBox2->addItem(DvLng.ReadString(PaperNameSection, QString::fromLatin1(Row.Key),
                                            QString::fromLatin1(Row.FallbackName)));
    QStringList Names;
    for (int I = 0; I < ComboBox2->count(); ++I)
        Names.append(ComboBox2->itemText(I));
    for (int N = 2; N <= 5; ++N)
        PaperList(N)->addItems(Names);

    for (int N = 1; N <= 5; ++N) {
        const QString Key = DvLng.ReadString(LanguageName, SizeKey(N), QStringLiteral("Legal"));
        const QString Name
            = DvLng.ReadString(PaperNameSection, Key, QStringLiteral("A4 210 x 297 mm"));
        PaperList(N)->setCurrentIndex(FindPaperPosition(Name) - 1);
    }

    const int DefaultSize = DvLng.ReadInteger(LanguageName, QStringLiteral("DefaultSize"), 4);
    SizeGroup->setItemIndex(DefaultSize <= 0 ? -1 : qMin(DefaultSize, 5) - 1);

    CloseWelcome();
}

void TDvConfForm::ExitBitBtnClick()
{
    TIniFile WinIni(QStringLiteral("Win.Ini"));
    WinIni.WriteInteger(DovraneSection, QStringLiteral("BWDpi"), BWSpinEdit->value());
    WinIni.WriteInteger(DovraneSection, QStringLiteral("GreyDpi"), GreySpinEdit->value());
    WinIni.WriteInteger(DovraneSection, QStringLiteral("ColourDpi"), ColourSpinEdit->value());

    TIniFile DvLng(ExeFolder + QStringLiteral("Dv.Lng"));
    DvLng.WriteInteger(LanguageName, QStringLiteral("DefaultSize"), SizeGroup->itemIndex() + 1);
    for (int N = 1; N <= 5; ++N)
        DvLng.WriteString(LanguageName, SizeKey(N), PaperKeyAt(PaperList(N)->currentIndex() + 1));

    platform::Application::instance()->terminate();
}

void TDvConfForm::CancelBitBtnClick()
{
    platform::Application::instance()->terminate();
}

void TDvConfForm::AboutBitBtnClick()
{
    AboutBox->AboutUserField->setCaption(platform::escapeAccessKeys(UserName));
    AboutBox->AboutCompanyField->setCaption(platform::escapeAccessKeys(CompanyName));
    AboutBox->AboutVersionField->setCaption(
        platform::escapeAccessKeys(QStringLiteral("Dovrane Configuration ") + VersionNo));
    AboutBox->centerOnScreen();
    platform::Application::instance()->showModal(AboutBox, this);
}

void TDvConfForm::Button1Click()
{
    // The selection reports its own failures; the chosen source is the scanner's business.
    platform::selectScannerSource(this);
}

namespace {
// Step 10: the texts of DvConf.Lng, each given to its control as soon as it is read.
void ApplyLanguageTexts()
{
    using Apply = std::function<void(const QString &)>;
    auto Hint = [](QWidget *Widget) -> Apply {
        return [Widget](const QString &Text) { platform::setHint(Widget, Text); };
    };
    auto Title = [](QGroupBox *Box) -> Apply {
        return [Box](const QString &Text) { Box->setTitle(Text); };
    };
    auto Caption = [](QPushButton *Button) -> Apply {
        return [Button](const QString &Text) { Button->setText(Text); };
    };
    // The auto-size labels take the size of their translated captions.
    auto LabelCaption = [](platform::Label *Label) -> Apply {
        return [Label](const QString &Text) { Label->setCaption(Text); };
    };
    TDvConfForm *F = DvConfForm;
    const struct
    {
        const char *Key;
        Apply Give;
    } Texts[] = {
        {"Hint.DvConfForm", Hint(F)},
        {"Hint.DpiBox", Hint(F->DpiBox)},
        {"Caption.DpiBox", Title(F->DpiBox)},
        {"Hint.SizeGroup", Hint(F->SizeGroup)},
        {"Caption.SizeGroup", [F](const QString &Text) { F->SizeGroup->setCaption(Text); }},
        {"Hint.SourceBox", Hint(F->SourceListBox)},
        {"Caption.SourceBox", Title(F->SourceListBox)},
        {"Hint.AboutButton", Hint(F->AboutBitBtn)},
        {"Caption.AboutButton", Caption(F->AboutBitBtn)},
        {"Hint.CancelButton", Hint(F->CancelBitBtn)},
        {"Caption.CancelButton", Caption(F->CancelBitBtn)},
        {"Hint.ExitButton", Hint(F->ExitBitBtn)},
        {"Caption.ExitButton", Caption(F->ExitBitBtn)},
        {"Caption.BWLabel", LabelCaption(F->BWLabel)},
        {"Caption.GreyLabel", LabelCaption(F->GreyLabel)},
        {"Caption.ColourLabel", LabelCaption(F->ColourLabel)},
        {"Hint.AboutForm", Hint(AboutBox)},
        {"Caption.AboutForm", [](const QString &Text) { platform::setCaption(AboutBox, Text); }},
        {"Caption.AboutUserLabel", LabelCaption(AboutBox->AboutUserLabel)},
        {"Caption.AboutCompanyLabel", LabelCaption(AboutBox->AboutCompanyLabel)},
        {"Caption.AboutVersionLabel", LabelCaption(AboutBox->AboutVersionLabel)},
        {"Caption.AboutOKButton", Caption(AboutBox->AboutOKButton)},
        {"Hint.AboutWarningLabel", Hint(AboutBox->AboutWarningLabel)},
        {"Caption.AboutWarningLabel", LabelCaption(AboutBox->AboutWarningLabel)},
    };
    const TIniFile DvConfLng(ExeFolder + QStringLiteral("DvConf.Lng"));
    for (const auto &Text : Texts)
        Text.Give(LanguageText(DvConfLng, LanguageName, QString::fromLatin1(Text.Key)));
}
} // namespace

void DvConfStartUp()
{
    auto *App = platform::Application::instance();
    {
        TIniFile WinIni(QStringLiteral("Win.Ini"));
        LanguageName = WinIni.ReadString(DovraneSection, QStringLiteral("Language"), QString());
        if (LanguageName.isEmpty()) {
            DisplayMessage(20, DovraneSection);
            App->terminate();
        }

        try {
            if (ResolutionReadHook)
                ResolutionReadHook();
            BWDpi = WinIni.ReadInteger(DovraneSection, QStringLiteral("BWDpi"), 200);
            GreyDpi = WinIni.ReadInteger(DovraneSection, QStringLiteral("GreyDpi"), 150);
            ColourDpi = WinIni.ReadInteger(DovraneSection, QStringLiteral("ColourDpi"), 100);
        } catch (const std::exception &) {
            // The reader itself broke down (not a missing or malformed value): store and use
            // the defaults so that the copier finds sound values next time.
            WinIni.WriteInteger(DovraneSection, QStringLiteral("BWDpi"), 200);
            WinIni.WriteInteger(DovraneSection, QStringLiteral("GreyDpi"), 150);
            WinIni.WriteInteger(DovraneSection, QStringLiteral("ColourDpi"), 100);
            WinIni.WriteString(DovraneSection, QStringLiteral("Source"), QStringLiteral("Unknown"));
            BWDpi = 200;
            GreyDpi = 150;
            ColourDpi = 100;
        }

        ExeFolder = App->exeFolder();
        // Only a file counts, under the name matching as the settings reader matches it.
        if (!platform::files::isRegularFile(platform::pathBytes(
                platform::resolveProfilePath(ExeFolder + QStringLiteral("Dv.Lng"))))) {
            DisplayMessage(16, DovraneSection);
            App->terminate();
        }
    }

    {
        const TIniFile HalvaneIni(QStringLiteral("Halvane.Ini"));
        UserName = HalvaneIni.ReadString(DovraneSection, QStringLiteral("User Name"),
                                         QStringLiteral("Unknown"));
        CompanyName
            = HalvaneIni.ReadString(QStringLiteral("Organisation"), QStringLiteral("Company Name"),
                                    QStringLiteral("Unknown"));
        VersionNo = HalvaneIni.ReadString(DovraneSection, QStringLiteral("Version No"),
                                          QStringLiteral("x.BETA"));
    }

    platform::useDesignFontForApplication();
    DvConfForm = App->createForm<TDvConfForm>();
    OpenWelcome(QStringLiteral("Dovrane Configuration"));
    AboutBox = App->createForm<TAboutBox>();
    CreditsForm = App->createForm<TCreditsForm>();

    ApplyLanguageTexts();

    DvConfForm->BWSpinEdit->setValue(BWDpi);
    DvConfForm->GreySpinEdit->setValue(GreyDpi);
    DvConfForm->ColourSpinEdit->setValue(ColourDpi);
}

void ResetConfigToolForTests()
{
    FreeMessageForms();
    FreeFatalErrorForms();
    platform::Application::instance()->resetForTests();
    DvConfForm = nullptr;
    AboutBox = nullptr;
    CreditsForm = nullptr;
    ResetWelcomeForTests();
    LanguageName.clear();
    ExeFolder.clear();
    BWDpi = 0;
    GreyDpi = 0;
    ColourDpi = 0;
    UserName.clear();
    CompanyName.clear();
    VersionNo.clear();
    ResolutionReadHook = nullptr;
    WelcomeHook = nullptr;
}

} // namespace config
