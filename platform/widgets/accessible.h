#pragma once

#include <QString>

class QWidget;

// What screen readers learn of the suite's own controls, through Qt's accessibility interfaces.
// Qt's own widgets need nothing of this; ours would otherwise be mere panes:
// - a form is a dialog, or a window when it has no title bar (the bar, the splash);
// - a spin field is a spin box with its value, minimum and maximum, named after its label;
// - a picture is an image.
// - a window that only the eye needs (a splash, a ghost) may be left out of the program's tree.
namespace platform {

// Makes Qt describe the suite's controls as above. Called once, by the application object.
void installAccessibility();

// Names a control for screen readers after the label that goes with it (the caption without its
// access-key marker): a spin field, its text and its arrows too.
void setAccessibleLabel(QWidget *control, const QString &caption);

// Leaves a top-level window out of the windows screen readers list for the program, shown or not.
void hideFromScreenReaders(QWidget *window);

} // namespace platform
