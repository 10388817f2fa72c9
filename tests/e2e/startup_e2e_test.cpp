// Feedback when a product starts: a product button tells the desktop that the product starts
// (the startup notification's "new:", as a listener on the root window records it), gives the
// product the startup ID, and the feedback ends when the product shows its window or, for a
// product that never does, when the bar's timeout ends it.
#include "support/files.h"
#include "support/paths.h"
#include "support/xvfb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using namespace std::chrono_literals;
using testsupport::XWindow;

// The bar is found among the launcher's windows by this exact title.
const QString BarName = QStringLiteral("Quixbar 2.0.1.1");

// One startup message: its kind ("new", "remove") and its keys with their values unquoted.
struct StartupMessage
{
    QString kind;
    std::map<QString, QString> keys;
};

StartupMessage parse(const QString &line)
{
    StartupMessage message;
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    message.kind = line.left(colon);
    qsizetype at = colon + 1;
    while (at < line.size()) {
        while (at < line.size() && line.at(at) == QLatin1Char(' '))
            ++at;
        const qsizetype equals = line.indexOf(QLatin1Char('='), at);
        // Text after the last pair that holds no '=' is ignored.
        if (equals < 0)
            break;
        const QString key = line.mid(at, equals - at);
        QString value;
        at = equals + 1;
        bool quoted = false;
        for (; at < line.size(); ++at) {
            const QChar c = line.at(at);
            // A backslash as the line's last character has nothing to escape and is kept by the
            // final branch.
            if (c == QLatin1Char('\\') && at + 1 < line.size())
                value += line.at(++at);
            else if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (c == QLatin1Char(' ') && !quoted)
                break;
            else
                value += c;
        }
        // A key given twice keeps its last value.
        message.keys[key] = value;
    }
    return message;
}

// Reads the listener's whole output on every call, so it returns every "new:" and "remove:"
// message seen so far, in order; other lines such as "ready" are skipped.
QList<StartupMessage> messages(const testsupport::XProgram &listener)
{
    QList<StartupMessage> found;
    for (const QString &line : listener.output().split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("new:")) || line.startsWith(QLatin1String("remove:")))
            found.append(parse(line));
    }
    return found;
}

struct StartCase
{
    const char *name;
    // Added to the bar's top-left corner; the second row's x is 30 + 58 + 14 = 102.
    QPoint button; // on the bar: DV, Config and Cabinet installed
    const char *folder;
    // The NAME expected in the message; name above only labels the row.
    QString name_;
    QString bin;
    QString icon;
    QString description;
    // Chooses which ending the test waits for.
    bool showsWindow;

    // Lets gtest print a row by its label instead of its bytes.
    friend void PrintTo(const StartCase &row, std::ostream *out) { *out << row.name; }
};

const StartCase StartCases[] = {
    {"a product that shows a window ends the feedback",
     {30 + 14, 11},
     "Dv",
     QStringLiteral("Halvane Dovrane"),
     QStringLiteral("Dv32"),
     QStringLiteral("org.halvane.Quixbar"),
     QStringLiteral("Starting Halvane Dovrane"),
     true},
    {"for a product that never shows a window the bar ends it",
     {30 + 2 * 29 + 14, 11},
     "Kv",
     QStringLiteral("Halvane Kavarn"),
     QStringLiteral("Kv32"),
     QStringLiteral("org.halvane.Quixbar"),
     QStringLiteral("Starting Halvane Kavarn"),
     false},
};

class StartupE2E : public ::testing::TestWithParam<StartCase>
{
protected:
    // Builds the tree the launcher runs in: a copy of the launcher folder as Qx, the two products
    // in Dv and Kv, and Windows/Win.Ini, which points both products' Install Path at those
    // folders.
    void SetUp() override
    {
        ASSERT_TRUE(m_x.isRunning()) << m_x.errorString().toStdString();
        ASSERT_TRUE(QDir().mkpath(m_root.filePath("Qx")));
        for (const QString &name : testsupport::folderEntries(testsupport::launcherDir())) {
            const QString target = m_root.filePath("Qx/" + name);
            ASSERT_TRUE(QFile::copy(testsupport::launcherDir() + '/' + name, target));
            QFile::setPermissions(target,
                                  QFile(testsupport::launcherDir() + '/' + name).permissions());
        }
        // The copier: a Qt program. The filing cabinet: a program that never shows a window.
        ASSERT_TRUE(QDir().mkpath(m_root.filePath("Dv")));
        ASSERT_TRUE(QFile::copy(testsupport::buildBinDir() + "/startup_product",
                                m_root.filePath("Dv/Dv32")));
        ASSERT_TRUE(QDir().mkpath(m_root.filePath("Kv")));
        // The script records the startup ID and its PID in its working directory, where the test
        // reads them, then execs sleep so the recorded PID stays the live process and no window
        // ever appears.
        ASSERT_TRUE(testsupport::writeFileBytes(m_root.filePath("Kv/Kv32"),
                                                "#!/bin/sh\n"
                                                "printf '%s' \"$DESKTOP_STARTUP_ID\" > startup-id\n"
                                                "echo $$ > pid\n"
                                                "exec sleep 60\n"));
        // Both product files are made executable by their owner.
        for (const char *program : {"Dv/Dv32", "Kv/Kv32"})
            ASSERT_TRUE(QFile::setPermissions(
                m_root.filePath(program), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(QDir().mkpath(m_root.filePath("Windows")));
        ASSERT_TRUE(testsupport::writeFileBytes(
            m_root.filePath("Windows/Win.Ini"),
            "[Quixbar]\nRow=100\nCol=200\n[Dovrane]\nAvailable Functions=1\nInstall Path="
                + QFile::encodeName(m_root.filePath("Dv"))
                + "\n[Kavarn]\nAvailable Functions=1\nInstall Path="
                + QFile::encodeName(m_root.filePath("Kv")) + "\n"));
    }

    testsupport::Xvfb m_x;
    testsupport::TempFolder m_root;
};

TEST_P(StartupE2E, ProductStart)
{
    const StartCase &c = GetParam();
    testsupport::XProgram listener(m_x);
    // Waiting for "ready" before clicking keeps the listener from missing the "new:" message.
    ASSERT_TRUE(listener.start(testsupport::buildBinDir() + "/startup_listener"));
    ASSERT_TRUE(testsupport::pollUntil([&] { return listener.output().startsWith("ready"); }, 10s))
        << listener.output().toStdString();
    testsupport::XProgram qx(m_x);
    ASSERT_TRUE(qx.start(m_root.filePath("Qx/Qx32"), {}, m_root.filePath("Qx"),
                         {{"HALVANE_WINDIR", m_root.filePath("Windows")}}));
    const auto bar = qx.waitForWindow([](const XWindow &w) { return w.name == BarName; });
    ASSERT_TRUE(bar) << qx.output().toStdString();

    ASSERT_TRUE(m_x.click(bar->geometry.topLeft() + c.button));
    ASSERT_TRUE(testsupport::pollUntil([&] { return !messages(listener).isEmpty(); }, 10s))
        << listener.output().toStdString();
    // Starts once the first message is seen, so the bound below counts from when polling noticed
    // "new:".
    QElapsedTimer sinceNew;
    sinceNew.start();
    const StartupMessage begun = messages(listener).front();
    EXPECT_EQ(begun.kind, QStringLiteral("new"));
    // A missing ID becomes empty, which fails the pattern below and every comparison after it.
    const QString id = begun.keys.count("ID") ? begun.keys.at("ID") : QString();
    // The bar's name, its process, a sequence number, the host, and the X server time of the
    // click.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Quixbar-%1-1-.+_TIME[0-9]+$").arg(qx.pid()))
                    .match(id)
                    .hasMatch())
        << id.toStdString();
    // Comparing whole maps also fails on any extra key the message carries.
    const std::map<QString, QString> expected {{"ID", id},
                                               {"NAME", c.name_},
                                               {"BIN", c.bin},
                                               {"ICON", c.icon},
                                               {"DESCRIPTION", c.description},
                                               {"SCREEN", "0"}};
    EXPECT_EQ(begun.keys, expected);

    // The product got the ID.
    const QString folder = m_root.filePath(QString::fromLatin1(c.folder));
    // The product writes its PID only after it starts, so its presence shows the launch reached
    // the product.
    ASSERT_TRUE(testsupport::pollUntil(
        [&] { return !testsupport::readFileBytes(folder + "/pid").trimmed().isEmpty(); }, 10s));
    const testsupport::ProcessReaper product {
        testsupport::readFileBytes(folder + "/pid").trimmed().toLongLong()};
    EXPECT_EQ(QString::fromUtf8(testsupport::readFileBytes(folder + "/startup-id")), id);

    // True once a "remove:" with the same ID has arrived.
    const auto ended = [&] {
        const QList<StartupMessage> all = messages(listener);
        return std::any_of(all.begin(), all.end(), [&](const StartupMessage &m) {
            return m.kind == QLatin1String("remove") && m.keys.count("ID") && m.keys.at("ID") == id;
        });
    };
    if (c.showsWindow) {
        ASSERT_TRUE(m_x.waitForWindowNamed(QStringLiteral("^Stand-in product$"), QSize(120, 80)));
        // Long before the bar's own timeout.
        EXPECT_TRUE(testsupport::pollUntil(ended, 10s)) << listener.output().toStdString();
        EXPECT_LT(sinceNew.elapsed(), 10000);
    } else {
        // No "remove:" may come within 12 seconds, yet one must follow within 8 more, so the bar's
        // timeout has to fall between about 12 and 20 seconds after polling began.
        EXPECT_FALSE(testsupport::pollUntil(ended, 12s)) << listener.output().toStdString();
        EXPECT_TRUE(testsupport::pollUntil(ended, 8s)) << listener.output().toStdString();
    }
}

// gtest names allow only letters, digits and underscores, so spaces become underscores, e.g.
// "a_product_that_shows_a_window_ends_the_feedback".
INSTANTIATE_TEST_SUITE_P(Rows, StartupE2E, ::testing::ValuesIn(StartCases),
                         [](const ::testing::TestParamInfo<StartCase> &row) {
                             QString name = QString::fromLatin1(row.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

} // namespace
