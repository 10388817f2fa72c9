#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace shots {

// The languages the suite ships.
inline const QStringList Languages = {"eng", "deu", "fra"};
// Forty characters each: the longest names the windows were looked at with.
inline const QByteArray LongUser = "Wilhelmina Oberhausen-Wolkenstein de Vri";
inline const QByteArray LongCompany = "Oberhausen-Wolkenstein Kopiertechnik Gmb";

// A shipped file of the suite, as bytes ("launcher/Qx.Lng").
QByteArray shipped(const QString &path);
// Writes bytes to path; false when it cannot.
bool writeFile(const QString &path, const QByteArray &bytes);

// Saves what window shows as folder/name.png, its title kept in the picture's "Title" text;
// with tip, the tooltip that is up is drawn below it.
void save(const QString &folder, const QString &name, QWidget *window, bool withTip = false);
// Shows the tooltip of control's hint, as a pointer resting on it does.
void showTip(QWidget *control);
// Runs action on the next modal window once it is up, then ends that window with end.
void onModal(std::function<void(QWidget *)> action);

} // namespace shots
