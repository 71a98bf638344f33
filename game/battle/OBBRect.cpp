/*
 * Builds the shape an arrow is tested with and answers whether it touches a rectangle. A shape is
 * filled once, as a box or as a circle, and circle_ then decides which fields mean anything: the
 * four corners for a box, the centre and radius for a circle. Both box factories must fill the
 * corners in the same order, because the overlap test picks the front edge by number.
 */
#include "battle/OBBRect.h"

#include "platform/UIUtils.h"

namespace vantorel {

OBBRect OBBRect::createOBBRect(const eng::Rect& box, eng::Vec2 pivot, float angle) {
    OBBRect shape;
    shape.initRect(box, pivot, angle);
    return shape;
}

OBBRect OBBRect::createOBBRect(const eng::Rect& box, eng::Vec2 pivot, float cosAngle,
                               float sinAngle) {
    // UIUtils::getRotateByPoint's arithmetic, step for step.
    auto turn = [&](eng::Vec2 point) {
        // Rotates the offset from the pivot, then moves it back. With the pivot at (0, 0), cosine
        // 0 and sine 1, the point (10, 2) becomes (-2, 10).
        const float dx = point.x - pivot.x;
        const float dy = point.y - pivot.y;
        return eng::Vec2{dx * cosAngle - dy * sinAngle + pivot.x,
                         dx * sinAngle + dy * cosAngle + pivot.y};
    };
    OBBRect shape;
    shape.circle_ = false;
    shape.corner1_ = turn({box.getMinX(), box.getMaxY()});
    shape.corner2_ = turn({box.getMinX(), box.getMinY()});
    shape.corner3_ = turn({box.getMaxX(), box.getMaxY()});
    shape.corner4_ = turn({box.getMaxX(), box.getMinY()});
    return shape;
}

OBBRect OBBRect::createOBBCircle(float radius, eng::Vec2 centre) {
    OBBRect shape;
    shape.initCircle(radius, centre);
    return shape;
}

void OBBRect::initRect(const eng::Rect& box, eng::Vec2 pivot, float angle) {
    circle_ = false;
    corner1_ = UIUtils::getRotateByPoint({box.getMinX(), box.getMaxY()}, pivot, angle);
    corner2_ = UIUtils::getRotateByPoint({box.getMinX(), box.getMinY()}, pivot, angle);
    corner3_ = UIUtils::getRotateByPoint({box.getMaxX(), box.getMaxY()}, pivot, angle);
    corner4_ = UIUtils::getRotateByPoint({box.getMaxX(), box.getMinY()}, pivot, angle);
}

void OBBRect::initCircle(float radius, eng::Vec2 centre) {
    circle_ = true;
    centre_ = centre;
    radius_ = radius;
}

// An index outside 1 to 4 gives a default point, not an error.
eng::Vec2 OBBRect::getCorner(int index) const {
    switch (index) {
        case 1:
            return corner1_;
        case 2:
            return corner2_;
        case 3:
            return corner3_;
        case 4:
            return corner4_;
        default:
            return {};
    }
}

// ObstacleGrid::realOverlaps relies on this rule and looks up only the cells of corners 3 and 4,
// so testing more of the box here means widening its search as well.
bool OBBRect::overlaps(const eng::Rect& rect) const {
    if (circle_)
        return rect.intersectsCircle(centre_, radius_);
    return rect.containsPoint(corner3_) || rect.containsPoint(corner4_);
}

}  // namespace vantorel
