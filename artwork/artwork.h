#pragma once

#include <QString>

// Draws the launcher's pictures into folder (and, when preview is given, a sheet of them all to
// look at), and its icon into the icon theme folder hicolor when one is given. False when a
// picture could not be written.
bool drawLauncherArtwork(const QString &folder, const QString &preview, const QString &hicolor);

// Draws the configuration tool's pictures, the vendor logo among them, into folder, and its icon
// into the icon theme folder hicolor when one is given. False when a picture could not be written.
bool drawConfigArtwork(const QString &folder, const QString &hicolor);
