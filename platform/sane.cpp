/*
 * Loads a SANE library at run time and wraps its device listing and status text in Qt types. load
 * fills an Api with resolved entry points, which listDevices and statusText then call, so load
 * must succeed before either is used.
 */
#include "platform/sane.h"

#include <QLibrary>

namespace platform::sane {

bool load(const QString &libraryName, Api *api, QString *error)
{
    // Never unloaded (backends may leave threads or exit handlers behind): the library stays
    // loaded when this object goes.
    QLibrary library(libraryName);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        *error = library.errorString();
        return false;
    }
    api->init = reinterpret_cast<SaneInitFn>(library.resolve("sane_init"));
    api->getDevices = reinterpret_cast<SaneGetDevicesFn>(library.resolve("sane_get_devices"));
    api->exit = reinterpret_cast<SaneExitFn>(library.resolve("sane_exit"));
    api->strStatus = reinterpret_cast<SaneStrStatusFn>(library.resolve("sane_strstatus"));
    // strStatus is optional because statusText can fall back to the bare number; the other three
    // are required.
    if (!api->init || !api->getDevices || !api->exit) {
        *error = QStringLiteral("%1 lacks the SANE entry points").arg(libraryName);
        return false;
    }
    return true;
}

bool listDevices(const Api &api, QList<Device> *devices, QString *error)
{
    const SANE_Device **list = nullptr;
    // SANE_FALSE means not local-only, so network backends' devices are listed too.
    const SANE_Status status = api.getDevices(&list, SANE_FALSE);
    // Cleared before the status check, so a failed search leaves an empty list.
    devices->clear();
    if (status != SANE_STATUS_GOOD) {
        *error = statusText(api, status);
        return false;
    }
    const auto text = [](SANE_String_Const s) { return s ? QString::fromUtf8(s) : QString(); };
    // The array ends at a null entry, and a null array gives no devices.
    for (; list && *list; ++list)
        devices->append({text((*list)->name), text((*list)->vendor), text((*list)->model),
                         text((*list)->type)});
    return true;
}

QString statusText(const Api &api, SANE_Status status)
{
    if (api.strStatus) {
        if (SANE_String_Const text = api.strStatus(status))
            return QString::fromUtf8(text);
    }
    // Used when strStatus is absent or returns null, giving text such as "status 4".
    return QStringLiteral("status %1").arg(status);
}

} // namespace platform::sane
