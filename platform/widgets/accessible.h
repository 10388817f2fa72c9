#pragma once

#include <QString>

class QWidget;
namespace platform {
class Form;
}

// What screen readers learn of the suite's own controls, through Qt's accessibility interfaces.
// Qt's own widgets need nothing of this; ours would otherwise be mere panes:
// - a form is a dialog, or a window when it has no title bar (the bar, the splash);
// - a spin field is a spin box with its value, minimum and maximum, named after its label;
// - a picture is an image.
// - a window that only the eye needs (a splash, a ghost) may be left out of the program's tree;
// - a window that is a tool bar holds its controls through one tool bar between it and them.
namespace platform {

// Makes Qt describe the suite's controls as above. Called once, by the application object.
void installAccessibility();

// Names a control for screen readers after the label that goes with it (the caption without its
// access-key marker): a spin field, its text and its arrows too.
void setAccessibleLabel(QWidget *control, const QString &caption);

// Leaves a top-level window out of the windows screen readers list for the program, shown or not.
void hideFromScreenReaders(QWidget *window);

// Shows a form's controls to screen readers as one tool bar of the given name: the form has that
// tool bar as its only child, and the tool bar has the controls, in their order along the bar
// (left to right, then top to bottom), the hidden ones last. A control's parent is the tool bar.
// Asked for the index of one of those controls, the form answers with the tool bar's, the way to
// it. Before this is called the form holds its controls itself.
void presentAsToolBar(Form *form, const QString &name);

} // namespace platform
