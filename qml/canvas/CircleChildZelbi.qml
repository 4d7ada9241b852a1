import QtQuick 2.12
import "../singletons"

// A child (level 1) or grandchild (level 2) on its parent's ring. It is never dragged
// itself: the pointer tracker drags a copy of it (ReparentDragItem.qml).
CircleZelbiBase {
    id: circle

    property Item canvas: null

    level: 1
    hovered: canvas !== null && canvas.pointedCircle === circle
    greyed: canvas !== null && canvas.dropTarget === circle
            && (canvas.dropTracker.textDrag || canvas.dropTracker.mayTake(zelbiId))
}
