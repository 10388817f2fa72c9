#include "Qx05.h"

#include "Qx01.h"

#include "platform/widgets/controls.h"
#include "platform/widgets/speedbutton.h"

#include <QPalette>

namespace launcher {

TPositionForm *PositionForm = nullptr;

TPositionForm::TPositionForm()
{
    setObjectName(QStringLiteral("PositionForm"));
    setBorderStyle(platform::BorderStyle::None);
    // The mouse stays with the bar's move handle during the drag, so the ghost never needs input.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                   | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette Colours = palette();
    Colours.setColor(QPalette::Window, Qt::black);
    setPalette(Colours);
    setAutoFillBackground(true);
    setFont(platform::sansSerifFont(platform::Pt8));
    setClientSize(DesignWidth, RowHeight);

    this->*MoveHandle->InGhost = NewBarButton(this, *MoveHandle);
    // Only the handle looks live; the rest show their disabled images.
    for (const TBarButton *Entry : PlacementOrder) {
        platform::SpeedButton *Button = NewBarButton(this, *Entry);
        Button->setEnabled(false);
        this->*Entry->InGhost = Button;
    }
}

} // namespace launcher
