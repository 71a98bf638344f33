#pragma once

#include "engine/base/Rect.h"

namespace vantorel {

// The shape of an arrow at one moment: an oriented box (only its four rotated corners are
// kept) or a circle. Built for every live arrow in every frame and dropped after its test, so it
// is a plain value on the stack rather than a shared object on the heap.
class OBBRect {
  public:
    OBBRect() = default;

    // The source box turned by `angle` radians (counter-clockwise) about `pivot`.
    static OBBRect createOBBRect(const eng::Rect& box, eng::Vec2 pivot, float angle);
    // The same with the angle's cosine and sine worked out already (an arrow's direction never
    // changes, so it keeps them): the very corners, without four sine and cosine pairs.
    static OBBRect createOBBRect(const eng::Rect& box, eng::Vec2 pivot, float cosAngle,
                                 float sinAngle);
    static OBBRect createOBBCircle(float radius, eng::Vec2 centre);

    void initRect(const eng::Rect& box, eng::Vec2 pivot, float angle);
    void initCircle(float radius, eng::Vec2 centre);

    bool isCircle() const { return circle_; }
    // Corner 1 (min x, max y), 2 (min x, min y), 3 (max x, max y), 4 (max x, min y) after
    // rotation. Corners 3 and 4 lie on the front edge, the arrow's head.
    eng::Vec2 getCorner(int index) const;
    eng::Vec2 getCentre() const { return centre_; }
    float getRadius() const { return radius_; }

    // Touching counts. A box overlaps when the rectangle contains either front corner; its
    // body and back corners are never tested.
    bool overlaps(const eng::Rect& rect) const;

  private:
    eng::Vec2 corner1_, corner2_, corner3_, corner4_;
    eng::Vec2 centre_;
    float radius_ = 0.0f;
    bool circle_ = false;
};

}  // namespace vantorel
