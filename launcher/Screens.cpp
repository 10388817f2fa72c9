#include "Screens.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace launcher {

namespace {

bool SpansOverlap(int FirstStart, int FirstEnd, int SecondStart, int SecondEnd)
{
    return FirstStart <= SecondEnd && SecondStart <= FirstEnd;
}

// The nearest Left (or Top) that puts a bar of the given extent inside [Start, End]; a bar
// larger than the screen starts at Start.
int Reach(int Position, int Extent, int Start, int End)
{
    return std::max(Start, std::min(Position, End + 1 - Extent));
}

} // namespace

bool TopEdgeIsOuter(const QRect &Screen, const QList<QRect> &Screens)
{
    return std::none_of(Screens.begin(), Screens.end(), [&](const QRect &Other) {
        return Other.top() < Screen.top()
            && SpansOverlap(Other.left(), Other.right(), Screen.left(), Screen.right());
    });
}

bool LeftEdgeIsOuter(const QRect &Screen, const QList<QRect> &Screens)
{
    return std::none_of(Screens.begin(), Screens.end(), [&](const QRect &Other) {
        return Other.left() < Screen.left()
            && SpansOverlap(Other.top(), Other.bottom(), Screen.top(), Screen.bottom());
    });
}

QPoint ReachablePlace(const QRect &Bar, const QList<QRect> &Screens)
{
    if (Screens.isEmpty() || std::any_of(Screens.begin(), Screens.end(), [&](const QRect &Screen) {
            return Screen.intersects(Bar);
        }))
        return Bar.topLeft();
    // Ties go to the screen listed first, the primary one.
    std::optional<QPoint> Best;
    std::int64_t BestDistance = 0;
    for (const QRect &Screen : Screens) {
        const QPoint Place(Reach(Bar.left(), Bar.width(), Screen.left(), Screen.right()),
                           Reach(Bar.top(), Bar.height(), Screen.top(), Screen.bottom()));
        const std::int64_t Dx = Place.x() - Bar.left();
        const std::int64_t Dy = Place.y() - Bar.top();
        const std::int64_t Distance = Dx * Dx + Dy * Dy;
        if (!Best || Distance < BestDistance) {
            Best = Place;
            BestDistance = Distance;
        }
    }
    return *Best;
}

} // namespace launcher
