/*
 * Helpers for the screenshot programs: reading suite files from the source tree, writing bytes to
 * disk, saving a window as a PNG in device pixels, and waiting for a modal window. save() stores
 * the window title as the picture's "Title" text, which the sheet program puts under each picture.
 * With withTip, save() looks for the tooltip label that is up, so showTip() comes first.
 * Afterwards save() hides any tooltip. onModal() polls until a visible modal window exists, then
 * runs its action once.
 */
#include "shots.h"

#include "support/paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <utility>

namespace shots {

// A file that cannot be opened gives empty bytes, the same as an empty file.
QByteArray shipped(const QString &path)
{
    QFile file(testsupport::sourceDir() + QStringLiteral("/suite/") + path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Also gives false on a short write.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

namespace {
// The widget's picture in device pixels, to be laid out pixel for pixel.
QImage picture(QWidget *widget)
{
    QImage image = widget->grab().toImage();
    image.setDevicePixelRatio(1.0);
    return image;
}

// Qt's tooltip window is found by its class name among the top-level widgets. The first visible
// one is returned.
QWidget *visibleTip()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel") && window->isVisible())
            return window;
    return nullptr;
}
} // namespace

void showTip(QWidget *control)
{
    // Whatever the window's showing still has queued (its activation) would hide the tip.
    QApplication::processEvents();
    // Hides any tip already up, so the tip that shows after the event is this control's own.
    QToolTip::hideText();
    const QPoint at(control->width() / 2, control->height() / 2);
    QHelpEvent ask(QEvent::ToolTip, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &ask);
}

void save(const QString &folder, const QString &name, QWidget *window, bool withTip)
{
    QDir().mkpath(folder);
    // Queued events are handled only without a tip, since handling them could hide the tip that
    // showTip put up.
    if (!withTip)
        QApplication::processEvents();
    QImage shot = picture(window);
    QWidget *tip = withTip ? visibleTip() : nullptr;
    if (tip) {
        const QImage tipShot = picture(tip);
        // The gap is 6 logical pixels turned into device pixels; at ratio 2 it is 12. The tip sits
        // that far below the window and indented by the same amount.
        const int gap = int(6 * window->devicePixelRatio());
        // The width is the larger of the window and the indented tip. Any area neither covers
        // stays transparent.
        QImage both(qMax(shot.width(), tipShot.width() + gap),
                    shot.height() + gap + tipShot.height(), QImage::Format_ARGB32);
        both.fill(Qt::transparent);
        QPainter painter(&both);
        painter.drawImage(0, 0, shot);
        painter.drawImage(gap, shot.height() + gap, tipShot);
        painter.end();
        shot = both;
    }
    shot.setText(QStringLiteral("Title"), window->windowTitle());
    shot.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    QToolTip::hideText();
}

// Polls every 20 ms with no time limit. The timer has qApp as parent, so it lives on until a modal
// window appears.
void onModal(std::function<void(QWidget *)> action)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopped before the action runs, so an action that spins its own event loop is not called
        // again. deleteLater removes the timer once control is back in the loop.
        poll->deleteLater();
        poll->stop();
        action(modal);
    });
    poll->start(20);
}

} // namespace shots
