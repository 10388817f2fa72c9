// Forms and the literal texts of the platform layer: captions with access keys, hints and window
// titles shown exactly as given, border styles, client size, centring and the show signal;
// auto-size labels and memos.
#include "platform/widgets/controls.h"
#include "platform/widgets/form.h"
#include "support/gui.h"
#include "support/table.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <QWindow>

using namespace testsupport;

namespace {

class FormTest : public GuiTest
{
};

// What a label shows, drawn on white.
QImage render(QLabel &label)
{
    label.setFixedSize(120, 30);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(palette);
    label.setAutoFillBackground(true);
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label.render(&image);
    return image;
}

// A plain-text QLabel showing text without any access-key processing.
QImage renderPlain(const QString &text)
{
    QLabel label;
    label.setTextFormat(Qt::PlainText);
    label.setText(text);
    return render(label);
}

QImage renderCaption(const QString &caption)
{
    platform::Label label(caption);
    return render(label);
}

} // namespace

// "&" marks an access key and goes, "&&" is one "&", a lone "&" at the end stays.
TEST_F(FormTest, StripAccessKeys)
{
    const struct
    {
        const char *caption;
        const char *shown;
    } cases[] = {
        {"&OK", "OK"}, {"E&xit", "Exit"}, {"a&&b", "a&b"},    {"&&&x", "&x"},
        {"a&", "a&"},  {"", ""},          {"plain", "plain"}, {"<b>x</b>", "<b>x</b>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(platform::stripAccessKeys(QString::fromUtf8(c.caption)),
                  QString::fromUtf8(c.shown));
    }
}

namespace {

struct AccessKeyCase
{
    const char *name;
    const char *caption;
    const char *shown;
};

const AccessKeyCase AccessKeyCases[] = {
    {"marked first letter", "&OK", "OK"},
    {"marked inner letter", "E&xit", "Exit"},
    {"marked space", "a& b", "a b"},
    {"marked letter beyond Latin-1", "&\u0416x", "\u0416x"},
    {"doubled is one", "a&&b", "a&b"},
    {"doubled then marked", "&&&x", "&x"},
    {"two doubled", "&&&&", "&&"},
    {"lone at the end", "a&", "a&"},
    {"only a lone one", "&", "&"},
    {"doubled at the end", "a&&", "a&"},
    {"doubled then lone at the end", "a&&&", "a&&"},
    {"none", "plain", "plain"},
    {"empty", "", ""},
};

class AccessKeyRuleTest : public FormTest, public ::testing::WithParamInterface<AccessKeyCase>
{
};

// Text drawn on white with the given flags.
QImage drawn(const QString &text, int flags)
{
    QImage image(160, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), flags, text);
    return image;
}

} // namespace

// One rule for what a caption shows: the text Qt draws for it (the reference users see, here
// without the underline), the text a label holds, and the name screen readers hear for the
// control the label goes with. Escaping the shown text gives it back unchanged.
TEST_P(AccessKeyRuleTest, CaptionShowsAsQtDrawsIt)
{
    const QString caption = QString::fromUtf8(GetParam().caption);
    const QString shown = QString::fromUtf8(GetParam().shown);
    EXPECT_EQ(platform::stripAccessKeys(caption), shown);
    // A lone "&" at the end marks no letter, and the caption keeps it where Qt's painter would
    // drop it: captions from language files have always shown it.
    qsizetype trailing = 0;
    while (trailing < caption.size() && caption.at(caption.size() - 1 - trailing) == u'&')
        ++trailing;
    if (trailing % 2 == 0) {
        EXPECT_EQ(drawn(caption, Qt::TextHideMnemonic), drawn(shown, 0));
    }

    QLineEdit field;
    platform::Label label;
    label.setBuddy(&field);
    label.setCaption(caption);
    EXPECT_EQ(label.text(), shown);
    EXPECT_EQ(field.accessibleName(), shown);

    const QString escaped = platform::escapeAccessKeys(shown);
    EXPECT_EQ(platform::stripAccessKeys(escaped), shown);
    EXPECT_EQ(drawn(escaped, Qt::TextHideMnemonic), drawn(shown, 0));
}

INSTANTIATE_TEST_SUITE_P(Rows, AccessKeyRuleTest, ::testing::ValuesIn(AccessKeyCases),
                         testsupport::rowName<AccessKeyCase>);

// A label keeps its caption and shows it without markers; markup is plain text.
TEST_F(FormTest, LabelHoldsCaptionAndShownText)
{
    const struct
    {
        const char *caption;
        const char *text;
    } cases[] = {
        {"&OK", "OK"},
        {"a&&b", "a&b"},
        {"<b>x</b>", "<b>x</b>"},
        {"Caption.Label", "Caption.Label"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        platform::Label label(QString::fromUtf8(c.caption));
        EXPECT_EQ(label.caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(label.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(label.textFormat(), Qt::PlainText);
    }
}

// "&OK" draws "OK" with the O underlined: it differs from a plain "OK" only in one short
// horizontal line under the first letter.
TEST_F(FormTest, LabelUnderlinesTheAccessKey)
{
    const QImage marked = renderCaption(QStringLiteral("&OK"));
    const QImage plain = renderPlain(QStringLiteral("OK"));
    ASSERT_EQ(marked.size(), plain.size());
    QRect differing;
    for (int y = 0; y < marked.height(); ++y)
        for (int x = 0; x < marked.width(); ++x)
            if (marked.pixel(x, y) != plain.pixel(x, y))
                differing |= QRect(x, y, 1, 1);
    ASSERT_FALSE(differing.isNull()) << "no underline drawn";
    const QFontMetrics metrics(QLabel().font());
    EXPECT_LE(differing.height(), 3) << "more than a line differs";
    EXPECT_LE(differing.right(), metrics.horizontalAdvance(QLatin1Char('O')) + 1)
        << "the underline reaches beyond the first letter";
    // Below the middle of the line of text: under the letter, not through it.
    EXPECT_GT(differing.top(), marked.height() / 2);
}

// "a&&b" draws "a&b", and markup draws as its characters, exactly as a plain-text label would;
// a rich-text label would draw the markup differently.
TEST_F(FormTest, LabelDrawsOtherCaptionsLiterally)
{
    EXPECT_EQ(renderCaption(QStringLiteral("a&&b")), renderPlain(QStringLiteral("a&b")));
    EXPECT_NE(renderCaption(QStringLiteral("a&&b")), renderPlain(QStringLiteral("a&&b")));
    EXPECT_EQ(renderCaption(QStringLiteral("<b>x</b>")), renderPlain(QStringLiteral("<b>x</b>")));
    QLabel rich;
    rich.setTextFormat(Qt::RichText);
    rich.setText(QStringLiteral("<b>x</b>"));
    EXPECT_NE(renderCaption(QStringLiteral("<b>x</b>")), render(rich));
}

// A frame and a margin are drawn as a plain label draws them, and text set with setText()
// (no caption) draws as plain text, "&" included.
TEST_F(FormTest, LabelDrawsLikeAPlainLabelOtherwise)
{
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setText(QStringLiteral("a&b"));
    plain.setFrameStyle(QFrame::Box | QFrame::Plain);
    plain.setMargin(4);
    platform::Label label(QStringLiteral("a&&b"));
    label.setFrameStyle(QFrame::Box | QFrame::Plain);
    label.setMargin(4);
    EXPECT_EQ(render(label), render(plain));

    platform::Label set(QStringLiteral("&OK"));
    set.setText(QStringLiteral("x&y"));
    EXPECT_EQ(render(set), renderPlain(QStringLiteral("x&y")));
}

// A hint reads back as given, and its tooltip shows exactly that text: markup, entities,
// runs of blanks and line breaks included.
TEST_F(FormTest, HintIsPlainText)
{
    const char *cases[] = {
        "a<br>b", "<b>bold</b>", "Tom & Jerry", "&amp;", "two  blanks", "line\nbreak", "Hint.Exit",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        const QString hint = QString::fromUtf8(text);
        QWidget widget;
        platform::setHint(&widget, hint);
        EXPECT_EQ(platform::hint(&widget), hint);
        ASSERT_TRUE(Qt::mightBeRichText(widget.toolTip())) << "a tooltip Qt would guess wrong";
        QTextDocument shown;
        shown.setHtml(widget.toolTip());
        EXPECT_EQ(shown.toPlainText(), hint);
        EXPECT_EQ(widget.accessibleDescription(), hint);
    }
    // A long hint wraps at the tooltip's width instead of running off the screen.
    QWidget widget;
    platform::setHint(&widget,
                      QStringLiteral("Start the Dovrane copier with the paper sizes and "
                                     "resolutions chosen in its configuration tool"));
    QTextDocument wrapped;
    wrapped.setHtml(widget.toolTip());
    wrapped.setTextWidth(150);
    wrapped.documentLayout()->documentSize();
    EXPECT_GT(wrapped.firstBlock().layout()->lineCount(), 1);
    platform::setHint(&widget, QStringLiteral("x"));
    platform::setHint(&widget, QString());
    EXPECT_TRUE(widget.toolTip().isEmpty());
    EXPECT_TRUE(platform::hint(&widget).isEmpty());
}

// A window title shows exactly the caption, Qt's "[*]" placeholder included.
TEST_F(FormTest, CaptionIsShownLiterally)
{
    const char *cases[] = {
        "Dovrane Configuration 3.4.2.2c", "[*]", "a [*] b", "[*][*]", "&Config", "<b>x</b>", "",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        const QString caption = QString::fromUtf8(text);
        platform::Form form;
        platform::setCaption(&form, caption);
        form.winId();
        ASSERT_NE(form.windowHandle(), nullptr);
        EXPECT_EQ(form.windowHandle()->title(), caption);
        EXPECT_EQ(platform::caption(&form), caption);
    }
}

// The border styles give the frames asked for, and stay-on-top survives a change of style.
TEST_F(FormTest, BorderStyles)
{
    using platform::BorderStyle;
    const struct
    {
        const char *name;
        BorderStyle style;
        bool frameless;
        bool title;
        bool minimize;
    } cases[] = {
        {"none", BorderStyle::None, true, false, false},
        {"dialog", BorderStyle::Dialog, false, true, false},
        {"single", BorderStyle::Single, false, true, true},
    };
    for (const auto &c : cases) {
        for (bool onTop : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (onTop ? " on top" : ""));
            platform::Form form;
            form.setStayOnTop(onTop);
            form.setBorderStyle(c.style);
            const Qt::WindowFlags flags = form.windowFlags();
            EXPECT_EQ(form.borderStyle(), c.style);
            EXPECT_TRUE(form.isWindow());
            EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), c.frameless);
            EXPECT_EQ(flags.testFlag(Qt::WindowTitleHint), c.title);
            EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimize);
            EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
            EXPECT_EQ(flags.testFlag(Qt::WindowStaysOnTopHint), onTop);
        }
    }
}

// A client size is fixed: the user cannot resize the form.
TEST_F(FormTest, ClientSizeIsFixed)
{
    platform::Form form;
    form.setClientSize(369, 72);
    EXPECT_EQ(form.size(), QSize(369, 72));
    EXPECT_EQ(form.minimumSize(), QSize(369, 72));
    EXPECT_EQ(form.maximumSize(), QSize(369, 72));
}

// Centred on the screen: the middle of the form is the middle of the available area.
TEST_F(FormTest, CentreOnScreen)
{
    platform::Form form;
    form.setClientSize(441, 259);
    form.centerOnScreen();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(form.geometry().center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(form.geometry().center().y() - area.center().y()), 1);
}

// shown() comes each time the form becomes visible, while it is visible, and not otherwise.
TEST_F(FormTest, ShownOnEveryShow)
{
    platform::Form form;
    int shown = 0;
    QObject::connect(&form, &platform::Form::shown, &form, [&] {
        ++shown;
        EXPECT_TRUE(form.isVisible());
    });
    form.show();
    form.show();
    EXPECT_EQ(shown, 1);
    form.hide();
    EXPECT_EQ(shown, 1);
    form.show();
    EXPECT_EQ(shown, 2);
}

// An auto-size label on a form that has not been shown keeps its size, even through the event
// loop's polishing, and takes its caption's size as the form shows; from then on it follows
// every change of caption or font at once, shown or hidden.
TEST_F(FormTest, AutoSizeLabelFitsWhenFirstShown)
{
    platform::Form form;
    form.setClientSize(300, 100);
    auto *label = new platform::Label(&form);
    label->setGeometry(8, 8, 0, 0);
    label->setAutoSize(true);
    label->setCaption(QStringLiteral("&Resolution"));
    QCoreApplication::processEvents();
    EXPECT_EQ(label->size(), QSize(0, 0));

    form.show();
    EXPECT_EQ(label->pos(), QPoint(8, 8));
    EXPECT_EQ(label->size(), label->sizeHint());
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(QStringLiteral("Resolution")));

    form.hide();
    const int shortWidth = label->width();
    label->setCaption(QStringLiteral("Resolution of black and white scans"));
    EXPECT_GT(label->width(), shortWidth);
    QFont larger = label->font();
    larger.setPointSize(larger.pointSize() * 2);
    const int oneSize = label->height();
    label->setFont(larger);
    EXPECT_GT(label->height(), oneSize);
    EXPECT_EQ(label->size(), label->sizeHint());
}

// A memo holds its text and read-only state before it is shown, with no editor made yet; the
// editor made as it shows takes both, fills the memo, scrolls vertically, wraps at its width and
// takes the focus given to the memo.
TEST_F(FormTest, MemoMakesItsEditorWhenFirstShown)
{
    platform::Form form;
    form.setClientSize(400, 200);
    auto *memo = new platform::Memo(&form);
    memo->setGeometry(8, 64, 369, 121);
    memo->setPlainText(QStringLiteral("Many thanks to:\n\n<b>Ann</b> & Bob"));
    memo->setReadOnly(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(memo->findChild<QPlainTextEdit *>(), nullptr);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Many thanks to:\n\n<b>Ann</b> & Bob"));
    EXPECT_TRUE(memo->isReadOnly());

    form.show();
    auto *editor = memo->findChild<QPlainTextEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->geometry(), QRect(0, 0, 369, 121));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Many thanks to:\n\n<b>Ann</b> & Bob"));
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_EQ(editor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(editor->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo->focusProxy(), editor);

    memo->setPlainText(QStringLiteral("Later"));
    memo->setReadOnly(false);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Later"));
    EXPECT_FALSE(editor->isReadOnly());
    memo->resize(200, 50);
    EXPECT_EQ(editor->size(), QSize(200, 50));
}

namespace {
// The tooltip that comes up for widget's hint, or nullptr.
QLabel *askTip(QWidget *widget)
{
    QHelpEvent ask(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(widget, &ask);
    if (!QToolTip::isVisible())
        return nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel") && window->isVisible())
            return qobject_cast<QLabel *>(window);
    return nullptr;
}
} // namespace

// A short hint shows on one line in a tip as wide as its text; a long one wraps at blanks to
// lines no wider than about sixty characters; either shows its text literally, with no empty
// line.
TEST_F(FormTest, HintTipsReadWell)
{
    const struct
    {
        const char *hint;
        int lines;
    } cases[] = {
        {"Halvane Dovrane Configuration", 1},
        {"<b>About</b> & Quixbar", 1},
        {"Faites glisser pour déplacer la Quixbar ; déposez-la au-delà du bord supérieur ou "
         "gauche pour l'y ancrer",
         2},
    };
    QWidget window;
    window.resize(200, 100);
    window.show();
    for (const auto &c : cases) {
        const QString hint = QString::fromUtf8(c.hint);
        SCOPED_TRACE(c.hint);
        platform::setHint(&window, hint);
        QToolTip::hideText();
        QLabel *tip = askTip(&window);
        ASSERT_NE(tip, nullptr);
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        QString plain = shown.toPlainText();
        // Where a long hint wraps, a line break stands for the blank.
        plain.replace(QChar::LineSeparator, QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        EXPECT_EQ(plain, hint);
        const QFontMetrics metrics(tip->font());
        const int textHeight = tip->height() - tip->contentsMargins().top()
            - tip->contentsMargins().bottom() - 2 * tip->margin();
        EXPECT_GE(textHeight, c.lines * metrics.height() - 1);
        EXPECT_LT(textHeight, (c.lines + 1) * metrics.height() - 2) << "an empty line";
        EXPECT_LE(tip->width(), 440);
        if (c.lines == 1) {
            EXPECT_GE(tip->width(), metrics.horizontalAdvance(hint));
        }
    }
    QToolTip::hideText();
}

// A label's caption that would run under the control beside it is drawn narrower; a name that
// would run past the window's edge ends with "…" and shows whole as the label's hint.
TEST_F(FormTest, LabelKeepsLeftOfItsLimit)
{
    QWidget window;
    window.resize(300, 60);
    auto *narrowed
        = new platform::Label(QStringLiteral("This Program will Terminate, press OK"), &window);
    narrowed->setFont(platform::arialFont(platform::Pt8));
    narrowed->move(16, 10);
    narrowed->setAutoSize(true);
    const int natural = QFontMetrics(narrowed->font()).horizontalAdvance(narrowed->text());
    narrowed->setRightLimit(16 + natural - 6);
    auto *elided
        = new platform::Label(QStringLiteral("Wilhelmina Oberhausen-Wolkenstein de Vri"), &window);
    elided->setFont(platform::arialFont(platform::Pt8));
    elided->move(200, 30);
    elided->setAutoSize(true);
    elided->setRightLimit(296, platform::Label::Overflow::Elide);
    window.show();
    EXPECT_EQ(narrowed->geometry().right() + 1, 16 + natural - 6);
    EXPECT_LT(narrowed->shownFont().stretch(), 100);
    EXPECT_LE(QFontMetrics(narrowed->shownFont()).horizontalAdvance(narrowed->text()),
              narrowed->width());
    EXPECT_FALSE(narrowed->isElided());
    EXPECT_EQ(elided->geometry().right() + 1, 296);
    EXPECT_TRUE(elided->isElided());
    EXPECT_EQ(platform::hint(elided), elided->text());
    // Room enough again: the whole name, no hint.
    elided->move(20, 30);
    EXPECT_FALSE(elided->isElided());
    EXPECT_TRUE(platform::hint(elided).isEmpty());
}
