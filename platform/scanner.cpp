#include "platform/scanner.h"

#include "platform/application.h"
#include "platform/base/testreset.h"
#include "platform/sane.h"
#include "platform/settings/profile.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/form.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

namespace {

const QString DialogTitle = QStringLiteral("Select Source");

// The one thread that calls SANE, for the life of the process. SANE's calls may block for long (a
// network backend that does not answer) and must not run side by side, so every call of every
// selection goes here, in order; a selection the user has left does not wait for its calls, and
// the next one queues behind them. The thread is never joined: one stuck in a backend must not
// keep the program from ending.
class SaneWorker
{
public:
    static SaneWorker &instance()
    {
        static auto *worker = new SaneWorker; // never destroyed: its thread may still be busy
        return *worker;
    }

    // Queues job and returns at once.
    void post(std::function<void()> job)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_ready.notify_one();
    }

private:
    SaneWorker()
    {
        std::thread([this] { run(); }).detach();
    }

    [[noreturn]] void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_jobs.empty(); });
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_jobs;
};

// One selection's use of SANE, shared by the jobs it queues: started, listed, ended.
struct SaneSession
{
    sane::Api api;
    bool started = false; // sane_init succeeded; only the worker thread touches it
};

// Runs fn on the GUI thread, for target, if target still exists by then.
template<typename Target, typename Fn> void deliver(QPointer<Target> target, Fn fn)
{
    QMetaObject::invokeMethod(
        qApp,
        [target, fn = std::move(fn)] {
            if (target)
                fn(target.data());
        },
        Qt::QueuedConnection);
}

void reportProblem(QWidget *owner, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, DialogTitle, text, QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("ScannerErrorBox"));
    setErrorSign(&box);
    box.setTextFormat(Qt::PlainText);
    Application::instance()->showModal(&box);
}

// The "Select Source" dialog. It starts SANE and searches on the SANE thread and shows what
// comes back; Cancel, Escape and the close box end it at once, even while a backend hangs. When
// it goes, SANE is ended behind whatever is still queued.
class SourceDialog : public QDialog
{
public:
    SourceDialog(QWidget *owner, const sane::Api &api)
        : QDialog(owner)
        , m_session(std::make_shared<SaneSession>(SaneSession {api}))
        , m_wanted(defaultScannerSource())
    {
        setObjectName(QStringLiteral("SelectSourceDialog"));
        setCaption(this, DialogTitle);
        auto *sourcesLabel = new QLabel(QStringLiteral("&Sources:"), this);
        m_list = new QTreeWidget(this);
        m_list->setObjectName(QStringLiteral("SourceList"));
        m_list->setAccessibleName(QStringLiteral("Sources"));
        m_list->setHeaderLabels(
            {QStringLiteral("Vendor"), QStringLiteral("Model"), QStringLiteral("Device")});
        m_list->setRootIsDecorated(false);
        m_list->setAllColumnsShowFocus(true);
        m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        sourcesLabel->setBuddy(m_list);
        m_status = new QLabel(this);
        m_status->setObjectName(QStringLiteral("StatusLabel"));
        m_status->setTextFormat(Qt::PlainText);
        m_select = new QPushButton(QStringLiteral("Select"), this);
        m_select->setObjectName(QStringLiteral("SelectButton"));
        m_select->setDefault(true);
        m_rescan = new QPushButton(QStringLiteral("&Rescan"), this);
        m_rescan->setObjectName(QStringLiteral("RescanButton"));
        m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
        m_cancel->setObjectName(QStringLiteral("CancelButton"));

        auto *buttons = new QHBoxLayout;
        buttons->addWidget(m_rescan);
        buttons->addStretch();
        buttons->addWidget(m_select);
        buttons->addWidget(m_cancel);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(sourcesLabel);
        layout->addWidget(m_list);
        layout->addWidget(m_status);
        layout->addLayout(buttons);
        resize(460, 280);

        connect(m_select, &QPushButton::clicked, this, [this] { guarded([this] { choose(); }); });
        connect(m_cancel, &QPushButton::clicked, this, [this] { guarded([this] { cancel(); }); });
        connect(m_rescan, &QPushButton::clicked, this,
                [this] { guarded([this] { startSearch(); }); });
        connect(m_list, &QTreeWidget::itemDoubleClicked, this,
                [this] { guarded([this] { choose(); }); });
        connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    }

    ~SourceDialog() override
    {
        SaneWorker::instance().post([session = m_session] {
            if (session->started)
                session->api.exit();
        });
    }

    // Starts SANE (unless started) and asks it for the scanners, on the SANE thread; the answer
    // comes back to this dialog, if it is still there.
    void startSearch()
    {
        if (m_searching)
            return;
        // A rescan keeps the scanner the user has picked, when it is still there.
        if (const QTreeWidgetItem *current = m_list->currentItem())
            m_wanted = current->data(0, Qt::UserRole).toString();
        m_searching = true;
        m_list->clear();
        m_status->setText(QStringLiteral("Searching for scanners…"));
        updateButtons();
        SaneWorker::instance().post([session = m_session, self = QPointer<SourceDialog>(this)] {
            QList<sane::Device> devices;
            QString error;
            bool ok = session->started;
            if (!ok) {
                SANE_Int version = 0;
                const SANE_Status status = session->api.init(&version, nullptr);
                ok = session->started = status == SANE_STATUS_GOOD;
                if (!ok)
                    error = QStringLiteral("The scanner interface (SANE) could not be started: %1.")
                                .arg(sane::statusText(session->api, status));
            }
            if (ok && !sane::listDevices(session->api, &devices, &error)) {
                ok = false;
                error = QStringLiteral("The search for scanners failed: %1.").arg(error);
            }
            deliver(self, [devices, ok, error](SourceDialog *dialog) {
                dialog->searchEnded(devices, ok, error);
            });
        });
    }

protected:
    // Escape and the close box end here, as Cancel does: at once, whatever SANE is doing.
    void reject() override { setModalResult(this, mrCancel); }

private:
    void searchEnded(const QList<sane::Device> &devices, bool ok, const QString &error)
    {
        m_searching = false;
        for (const sane::Device &device : devices) {
            auto *item = new QTreeWidgetItem(m_list, {device.vendor, device.model, device.name});
            item->setData(0, Qt::UserRole, device.name);
            if (device.name == m_wanted)
                m_list->setCurrentItem(item);
        }
        if (!m_list->currentItem() && m_list->topLevelItemCount() > 0)
            m_list->setCurrentItem(m_list->topLevelItem(0));
        if (!ok)
            m_status->setText(error);
        else if (devices.isEmpty())
            m_status->setText(QStringLiteral("No scanner was found."));
        else
            m_status->setText(devices.size() == 1
                                  ? QStringLiteral("1 scanner found.")
                                  : QStringLiteral("%1 scanners found.").arg(devices.size()));
        updateButtons();
        m_list->setFocus();
    }

    void choose()
    {
        const QTreeWidgetItem *current = m_list->currentItem();
        if (m_searching || !current)
            return;
        const QString name = current->data(0, Qt::UserRole).toString();
        if (!writeProfileString(QString::fromLatin1(ScannerSettingsSection),
                                QString::fromLatin1(ScannerSettingsKey), name,
                                QString::fromLatin1(ScannerSettingsFile))) {
            // The choice was not kept: say so and let the user try again or cancel.
            reportProblem(this,
                          QStringLiteral("Unable to write to %1.")
                              .arg(resolveProfilePath(QString::fromLatin1(ScannerSettingsFile))));
            return;
        }
        setModalResult(this, mrOk);
    }

    void cancel() { setModalResult(this, mrCancel); }

    void updateButtons()
    {
        m_select->setEnabled(!m_searching && m_list->currentItem());
        m_rescan->setEnabled(!m_searching);
    }

    const std::shared_ptr<SaneSession> m_session;
    QString m_wanted; // the device to select when the list arrives
    QTreeWidget *m_list = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_select = nullptr;
    QPushButton *m_rescan = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_searching = false;
};

} // namespace

QString defaultScannerSource()
{
    return readProfileString(QString::fromLatin1(ScannerSettingsSection),
                             QString::fromLatin1(ScannerSettingsKey), QString(),
                             QString::fromLatin1(ScannerSettingsFile));
}

std::function<QString()> saneLibraryHook;
const TestReset saneLibraryHookReset(saneLibraryHook);

void selectScannerSource(QWidget *owner)
{
    // A program that is ending opens no more dialogs; SANE is not even started.
    if (Application::instance()->terminated())
        return;
    sane::Api api;
    QString error;
    const QString library = saneLibraryHook ? saneLibraryHook() : QStringLiteral("libsane.so.1");
    if (!sane::load(library, &api, &error)) {
        reportProblem(owner,
                      QStringLiteral("The scanner interface (SANE) could not be loaded: %1.\n\n"
                                     "Install SANE to select a scanner.")
                          .arg(error));
        return;
    }
    SourceDialog dialog(owner, api);
    dialog.startSearch();
    Application::instance()->showModal(&dialog);
}

} // namespace platform
