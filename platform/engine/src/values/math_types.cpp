// Exact equality of the math values, component by component.
#include "values/math_types.hpp"

namespace orvane {
namespace engine {
namespace values {

// Compares math values exactly, with no tolerance. Vectors compare their numbers directly, and
// larger types reuse those operators, so a Transform3D goes through Basis down to Vector3 rows.
// Float rules carry through: 0 equals -0, and a value with a NaN component is not equal even to
// itself.
bool operator==(const Vector2 &a, const Vector2 &b) {
    return a.x == b.x && a.y == b.y;
}
bool operator==(const Vector2i &a, const Vector2i &b) {
    return a.x == b.x && a.y == b.y;
}
// Compares the stored corner and size, not the area covered: position (0, 0) with size (2, 2)
// differs from position (2, 2) with size (-2, -2).
bool operator==(const Rect2 &a, const Rect2 &b) {
    return a.position == b.position && a.size == b.size;
}
bool operator==(const Rect2i &a, const Rect2i &b) {
    return a.position == b.position && a.size == b.size;
}
bool operator==(const Vector3 &a, const Vector3 &b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool operator==(const Vector3i &a, const Vector3i &b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool operator==(const Transform2D &a, const Transform2D &b) {
    return a.columns[0] == b.columns[0] && a.columns[1] == b.columns[1] &&
           a.columns[2] == b.columns[2];
}
bool operator==(const Vector4 &a, const Vector4 &b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
bool operator==(const Vector4i &a, const Vector4i &b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
// Negating both normal and d describes the same plane but compares unequal here.
bool operator==(const Plane &a, const Plane &b) {
    return a.normal == b.normal && a.d == b.d;
}
// A quaternion and its negation stand for the same rotation, yet they are unequal here.
bool operator==(const Quaternion &a, const Quaternion &b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
bool operator==(const AABB &a, const AABB &b) {
    return a.position == b.position && a.size == b.size;
}
bool operator==(const Basis &a, const Basis &b) {
    return a.rows[0] == b.rows[0] && a.rows[1] == b.rows[1] && a.rows[2] == b.rows[2];
}
bool operator==(const Transform3D &a, const Transform3D &b) {
    return a.basis == b.basis && a.origin == b.origin;
}
bool operator==(const Projection &a, const Projection &b) {
    return a.columns[0] == b.columns[0] && a.columns[1] == b.columns[1] &&
           a.columns[2] == b.columns[2] && a.columns[3] == b.columns[3];
}
// Colour counts even at zero alpha, so two fully transparent colours can differ.
bool operator==(const Color &a, const Color &b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
bool operator==(const RID &a, const RID &b) {
    return a.id == b.id;
}

}  // namespace values
}  // namespace engine
}  // namespace orvane
