// The engine's plain math values, laid out as the engine's default build has them (real_t is
// float): a plug-in reads and writes these through typed pointers, so field order and sizes are
// part of the interface.
#pragma once

#include "values/unaligned.hpp"

#include <cstdint>

namespace orvane {
namespace engine {
namespace values {

using real_t = float;

struct Vector2 {
    real_t x = 0, y = 0;
};
struct Vector2i {
    int32_t x = 0, y = 0;
};
struct Rect2 {
    Vector2 position, size;
};
struct Rect2i {
    Vector2i position, size;
};
struct Vector3 {
    real_t x = 0, y = 0, z = 0;
};
struct Vector3i {
    int32_t x = 0, y = 0, z = 0;
};
// Columns x, y and the origin.
struct Transform2D {
    Vector2 columns[3] = {{1, 0}, {0, 1}, {0, 0}};
};
struct Vector4 {
    real_t x = 0, y = 0, z = 0, w = 0;
};
struct Vector4i {
    int32_t x = 0, y = 0, z = 0, w = 0;
};
struct Plane {
    Vector3 normal;
    real_t d = 0;
};
struct Quaternion {
    real_t x = 0, y = 0, z = 0, w = 1;
};
struct AABB {
    Vector3 position, size;
};
// Stored by rows, as the engine does.
struct Basis {
    Vector3 rows[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
struct Transform3D {
    Basis basis;
    Vector3 origin;
};
struct Projection {
    Vector4 columns[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};
struct RID {
    Unaligned<uint64_t> id = uint64_t(0);  // RID sits in extension storage as it is
};
// Callable and Signal values are held but never called or emitted here: their storage is the
// engine's 16 bytes, all zero.
struct Callable {
    unsigned char opaque[16] = {};
};
struct Signal {
    unsigned char opaque[16] = {};
};

static_assert(sizeof(Vector2) == 8 && sizeof(Vector2i) == 8, "engine sizes");
static_assert(sizeof(Rect2) == 16 && sizeof(Rect2i) == 16, "engine sizes");
static_assert(sizeof(Vector3) == 12 && sizeof(Vector3i) == 12, "engine sizes");
static_assert(sizeof(Transform2D) == 24, "engine sizes");
static_assert(sizeof(Vector4) == 16 && sizeof(Vector4i) == 16, "engine sizes");
static_assert(sizeof(Plane) == 16 && sizeof(Quaternion) == 16, "engine sizes");
static_assert(sizeof(AABB) == 24 && sizeof(Basis) == 36, "engine sizes");
static_assert(sizeof(Transform3D) == 48 && sizeof(Projection) == 64, "engine sizes");
static_assert(sizeof(Color) == 16 && sizeof(RID) == 8, "engine sizes");
static_assert(sizeof(Callable) == 16 && sizeof(Signal) == 16, "engine sizes");

// Exact component-wise equality (the engine's == on these types).
bool operator==(const Vector2 &a, const Vector2 &b);
bool operator==(const Vector2i &a, const Vector2i &b);
bool operator==(const Rect2 &a, const Rect2 &b);
bool operator==(const Rect2i &a, const Rect2i &b);
bool operator==(const Vector3 &a, const Vector3 &b);
bool operator==(const Vector3i &a, const Vector3i &b);
bool operator==(const Transform2D &a, const Transform2D &b);
bool operator==(const Vector4 &a, const Vector4 &b);
bool operator==(const Vector4i &a, const Vector4i &b);
bool operator==(const Plane &a, const Plane &b);
bool operator==(const Quaternion &a, const Quaternion &b);
bool operator==(const AABB &a, const AABB &b);
bool operator==(const Basis &a, const Basis &b);
bool operator==(const Transform3D &a, const Transform3D &b);
bool operator==(const Projection &a, const Projection &b);
bool operator==(const Color &a, const Color &b);
bool operator==(const RID &a, const RID &b);

}  // namespace values
}  // namespace engine
}  // namespace orvane
