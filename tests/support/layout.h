#pragma once

#include <QStringList>

class QWidget;

namespace testsupport {

// What keeps a window's texts from showing whole on a window laid out at fixed places, one line
// per fault, naming the controls: a label, caption, item or button text wider than its control
// in the font it is drawn in (a label cut short with "…" that shows its whole text as its hint
// is whole); a control that runs past its parent's edge; two controls that overlap, where one
// is not the other's group box or panel holding it inside its frame (a screen reader's name for a
// control, lying under it, is neither). A picture counts by its picture, a radio item by its
// indicator and text. Only named, visible controls count; the parts of a list, number
// field or memo are that control's own business.
QStringList layoutFaults(const QWidget *window);

} // namespace testsupport
