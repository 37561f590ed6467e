/*
 * Objects count their references and delete themselves at the last release, while autorelease
 * leaves one release to the next drain of a shared pool. The bounding box of a transformed
 * rectangle is also worked out here.
 */
#include "engine/Ref.h"

#include <algorithm>
#include <cassert>

#include "engine/Types.h"

namespace engine {

void Ref::release() {
    assert(referenceCount_ > 0 && "Released an object that has no references left");
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Releasing may destroy nodes whose destructors autorelease more objects; keep going until
    // nothing is left, reusing both buffers so a quiet frame allocates nothing.
    while (!objects_.empty()) {
        // The swap leaves the vector being walked untouched while releases add new objects to the
        // other one.
        draining_.swap(objects_);
        for (Ref* object : draining_) object->release();
        draining_.clear();
    }
}

// Objects already swapped out by a running drain are not found.
bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

// Under rotation the result is the box around the shape: a 2 by 2 square turned 45 degrees gives
// one about 2.83 wide.
Rect AffineTransform::applyToRect(const Rect& r) const {
    const Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                       apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
