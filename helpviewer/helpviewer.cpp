#include "helpviewer.h"

#include "platform/settings/atomicfile.h"
#include "platform/settings/paths.h"
#include "platform/widgets/form.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QScreen>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>

#include <fcntl.h>

namespace help {
namespace {

// The help file's path arrives as platform::pathText() of the bytes the system gave, and a folder
// name that is not UTF-8 must reach the kernel as those bytes: QFile and QUrl::fromLocalFile()
// would turn them into replacement characters, which name another file. So the pages' URLs keep
// the path's bytes percent-encoded, and every file is opened by its bytes.

QUrl urlOfFile(const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    url.setPath(QString::fromLatin1(platform::pathBytes(path).toPercentEncoding("/")),
                QUrl::StrictMode);
    return url;
}

QString fileOfUrl(const QUrl &url)
{
    if (!url.host().isEmpty())
        return url.toLocalFile();
    return platform::pathText(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

platform::files::Fd openFile(const QString &path)
{
    return platform::files::Fd(platform::files::retryOnIntr(
        [&] { return ::open(platform::pathBytes(path).constData(), O_RDONLY | O_CLOEXEC); }));
}

bool isFile(const QString &path)
{
    return platform::files::isRegularFile(platform::pathBytes(path));
}

// The browser reads the pages and pictures of the help by their bytes' paths.
class HelpBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl &name) override
    {
        const QUrl url = source().resolved(name);
        if (!url.isLocalFile())
            return QTextBrowser::loadResource(type, name);
        const platform::files::Fd fd = openFile(fileOfUrl(url));
        QFile file;
        if (!fd.valid() || !file.open(fd.get(), QIODevice::ReadOnly))
            return {};
        // Bytes, as QTextBrowser's own loading gives them: it finds an HTML page's encoding.
        return file.readAll();
    }
};

} // namespace

HelpViewer::HelpViewer(QWidget *parent)
    : QMainWindow(parent)
    , m_browser(new HelpBrowser(this))
    , m_back(new QAction(tr("&Back"), this))
    , m_contents(new QAction(tr("&Contents"), this))
{
    setObjectName(QStringLiteral("HelpViewer"));
    m_browser->setObjectName(QStringLiteral("ContentsBrowser"));
    // Every link goes through followLink(), so that nothing outside the help opens by itself.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    setCentralWidget(m_browser);

    m_back->setObjectName(QStringLiteral("BackAction"));
    m_back->setShortcut(QKeySequence::Back);
    m_back->setEnabled(false);
    m_contents->setObjectName(QStringLiteral("ContentsAction"));
    m_contents->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    m_contents->setEnabled(false);
    auto *tools = addToolBar(tr("Navigation"));
    tools->setObjectName(QStringLiteral("NavigationBar"));
    tools->setMovable(false);
    tools->addAction(m_contents);
    tools->addAction(m_back);
    auto *close = new QAction(tr("Close"), this);
    close->setShortcuts({QKeySequence::Close, QKeySequence(Qt::Key_Escape)});
    addAction(close);

    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpViewer::followLink);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        statusBar()->clearMessage();
        updateTitle();
    });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_contents, &QAction::triggered, this, [this] { m_browser->setSource(m_start); });
    connect(close, &QAction::triggered, this, &QWidget::close);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // Its size within the screen's free area, with room for a window manager's frame (not known
    // before the window is up): at a large scale factor 600 by 520 is more than a small screen.
    const QSize frame(16, 48);
    resize(QSize(600, 520).boundedTo(screen()->availableGeometry().size() - frame));
    platform::setCaption(this, tr("Help"));
}

bool HelpViewer::openContents(const QString &file)
{
    if (!isFile(file)) {
        showMissing(tr("Cannot find the help file %1.").arg(file));
        return false;
    }
    if (!openFile(file).valid()) {
        showMissing(tr("Cannot read the help file %1.").arg(file));
        return false;
    }
    m_start = urlOfFile(
        QDir::cleanPath(file.startsWith(u'/') ? file : platform::currentFolder() + u'/' + file));
    // The help file's name says nothing of its kind: it is HTML.
    m_browser->setSource(m_start, QTextDocument::HtmlResource);
    m_browser->clearHistory();
    m_contents->setEnabled(true);
    updateTitle();
    return true;
}

void HelpViewer::followLink(const QUrl &link)
{
    const QUrl target = m_browser->source().resolved(link);
    if (!target.isLocalFile()) {
        statusBar()->showMessage(tr("Not opened here: %1").arg(link.toDisplayString()));
        return;
    }
    if (!isFile(fileOfUrl(target))) {
        statusBar()->showMessage(tr("Cannot find %1").arg(fileOfUrl(target)));
        return;
    }
    m_browser->setSource(target);
    updateTitle();
}

QString HelpViewer::statusText() const
{
    return statusBar()->currentMessage();
}

void HelpViewer::showMissing(const QString &message)
{
    m_start.clear();
    m_browser->clear();
    m_browser->setPlainText(message);
    m_browser->clearHistory();
    m_contents->setEnabled(false);
    platform::setCaption(this, tr("Help"));
}

void HelpViewer::updateTitle()
{
    QString title = m_browser->documentTitle().trimmed();
    if (title.isEmpty())
        title = QFileInfo(fileOfUrl(m_browser->source())).fileName();
    platform::setCaption(this, title.isEmpty() ? tr("Help") : title);
}

} // namespace help
