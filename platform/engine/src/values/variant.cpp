// Variant: lifetime, typed access, the plain values of each type and the conversions between them.
#include "values/variant.hpp"
#include "host.hpp"

#include "objects/object_refs.hpp"
#include "values/variant_dispatch.hpp"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace orvane {
namespace engine {
namespace values {

namespace {

// VARIANT_MAX is one past the last type, so the upper bound is exclusive.
bool valid_code(GDExtensionVariantType p_type) {
    return p_type >= GDEXTENSION_VARIANT_TYPE_NIL && p_type < GDEXTENSION_VARIANT_TYPE_VARIANT_MAX;
}

// A heap type's block: malloc'd, so refused memory is a null pointer everywhere.
template <typename T>
T *heap_new(const T &p_value) noexcept {
    // The block comes from malloc and not from new, so heap_delete must be the one to release it:
    // it runs the destructor and then calls free.
    void *memory = std::malloc(sizeof(T));
    if (memory == nullptr) {
        note_out_of_memory();
        return nullptr;
    }
    return new (memory) T(p_value);
}

// Null is accepted and ignored. The destructor has to run before free, since free knows nothing of
// the value in the block.
template <typename T>
void heap_delete(T *p_value) noexcept {
    if (p_value != nullptr) {
        p_value->~T();
        std::free(p_value);
    }
}

// double -> int64 without undefined behaviour: NaN gives 0, values beyond the range saturate.
int64_t double_to_int64(double p_value) noexcept {
    if (std::isnan(p_value)) {
        return 0;
    }
    // The bound is 2^63, one more than the largest int64, because 2^63 - 1 has no exact double and
    // would round up to 2^63 anyway. The lower test is a strict one because -2^63 fits both types
    // exactly.
    if (p_value >= 9223372036854775808.0) {
        return std::numeric_limits<int64_t>::max();
    }
    if (p_value < -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(p_value);
}

// The same rule at 32 bits: NaN gives 0 and the limits are 2^31 and -2^31. In range the cast drops
// the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2.
int32_t float_to_int32(float p_value) noexcept {
    if (std::isnan(p_value)) {
        return 0;
    }
    if (p_value >= 2147483648.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    if (p_value < -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(p_value);
}

// Where real_t is a 32-bit float, coordinates beyond 2^24 can round: 16777217 becomes 16777216.
Vector2 vector_float(const Vector2i &p) {
    return {static_cast<real_t>(p.x), static_cast<real_t>(p.y)};
}
// Each component is truncated and saturated on its own, so (1.9, 3e9) becomes (1, 2147483647).
Vector2i vector_int(const Vector2 &p) {
    return {float_to_int32(p.x), float_to_int32(p.y)};
}
Vector3 vector_float(const Vector3i &p) {
    return {static_cast<real_t>(p.x), static_cast<real_t>(p.y), static_cast<real_t>(p.z)};
}
Vector3i vector_int(const Vector3 &p) {
    return {float_to_int32(p.x), float_to_int32(p.y), float_to_int32(p.z)};
}
Vector4 vector_float(const Vector4i &p) {
    return {static_cast<real_t>(p.x), static_cast<real_t>(p.y), static_cast<real_t>(p.z),
            static_cast<real_t>(p.w)};
}
Vector4i vector_int(const Vector4 &p) {
    return {float_to_int32(p.x), float_to_int32(p.y), float_to_int32(p.z), float_to_int32(p.w)};
}

// Relies on the packed array codes being consecutive in the enum, from the byte array to the
// Vector4 array. A packed type numbered outside that range would be missed by each conversion that
// asks here.
bool is_packed(GDExtensionVariantType p_type) {
    return p_type >= GDEXTENSION_VARIANT_TYPE_PACKED_BYTE_ARRAY &&
           p_type <= GDEXTENSION_VARIANT_TYPE_PACKED_VECTOR4_ARRAY;
}

}  // namespace

// ---- lifetime ----

void Variant::clear() noexcept {
    const GDExtensionVariantType type = type_;
    // The type becomes nil before the payload is given up, so code that runs during the release
    // finds an empty Variant and a second clear() has nothing left to release. The local copy of
    // the type drives the rest.
    type_ = GDEXTENSION_VARIANT_TYPE_NIL;
    if (type == GDEXTENSION_VARIANT_TYPE_OBJECT) {
        objects::variant_release(load<ObjectData>().object);
        return;
    }
    // visit_type hands the lambda a tag naming the C++ type of the code, so the branches are
    // picked at compile time. Heap types free their block, inline types run their destructor in
    // place, and plain numbers and vectors need nothing.
    visit_type(type, [this](auto p_tag) {
        using T = typename decltype(p_tag)::type;
        if constexpr (VariantTypeOf<T>::heap) {
            heap_delete(load<T *>());
        } else if constexpr (!std::is_trivially_destructible_v<T>) {
            as<T>().~T();
        }
    });
}

// Expects *this to own nothing, as the old payload is overwritten without being released. type_ is
// written last, so if memory is refused the Variant is still nil and destroying it touches no
// payload.
void Variant::copy_construct(const Variant &p_other) {
    if (p_other.type_ == GDEXTENSION_VARIANT_TYPE_OBJECT) {
        store(p_other.load<ObjectData>());
        // Each object Variant takes one hold of its own, matched by the variant_release in
        // clear().
        objects::variant_hold(load<ObjectData>().object);
        type_ = p_other.type_;
        return;
    }
    bool failed = false;
    visit_type(p_other.type_, [&](auto p_tag) {
        using T = typename decltype(p_tag)::type;
        if constexpr (VariantTypeOf<T>::heap) {
            // A heap type is copied deeply: the new Variant gets its own block. Sharing the
            // pointer would make two Variants free the same memory.
            T *copy = heap_new(*p_other.load<T *>());
            failed = copy == nullptr;
            // On failure this stores a null pointer, which does no harm because type_ is still nil
            // and the payload is not read. The throw waits until visit_type has returned.
            store(copy);
        } else {
            emplace(p_other.payload_copy<T>());
        }
    });
    if (failed) {
        throw std::bad_alloc();
    }
    type_ = p_other.type_;
}

// Also expects *this to own nothing. Ownership travels with the bytes, so no hold is taken or
// released and no block is copied.
void Variant::move_construct(Variant &p_other) noexcept {
    // Every payload is trivially relocatable: the bytes move, the source forgets them.
    std::memcpy(payload_, p_other.payload_, sizeof(payload_));
    type_ = p_other.type_;
    // Without this, both Variants would release the same payload.
    p_other.type_ = GDEXTENSION_VARIANT_TYPE_NIL;
}

Variant::Variant(const Variant &p_other) : type_(GDEXTENSION_VARIANT_TYPE_NIL) {
    copy_construct(p_other);
}

Variant::Variant(Variant &&p_other) noexcept {
    move_construct(p_other);
}

Variant &Variant::operator=(const Variant &p_other) {
    if (this != &p_other) {
        // The copy is made before the old value is cleared, for two reasons. If memory is refused,
        // *this keeps its value, and if p_other is an element of the array held here, clearing
        // first would destroy it before it was read.
        Variant copy(p_other);
        clear();
        move_construct(copy);
    }
    return *this;
}

// Afterwards p_other is nil, except on self-assignment, which changes nothing.
Variant &Variant::operator=(Variant &&p_other) noexcept {
    if (this != &p_other) {
        Variant keep(std::move(p_other));  // p_other may live inside *this
        clear();
        move_construct(keep);
    }
    return *this;
}

// r_variant is raw storage. It holds a live Variant on both outcomes, the copy on true and nil on
// false, so the caller can destroy it either way.
bool Variant::try_copy(void *r_variant, const Variant &p_from) noexcept {
    Variant *target = new (r_variant) Variant();
    try {
        target->copy_construct(p_from);
        return true;
    } catch (...) {
        return false;
    }
}

// ---- construction from each type ----

#define ORVANE_VALUES_INLINE_CTOR(T)                                               \
    Variant::Variant(const T &p_value) noexcept : type_(VariantTypeOf<T>::value) { \
        emplace(p_value);                                                          \
    }
// These types sit directly in payload_ and copying them cannot fail, so type_ may be set first.
// The heap constructors further down start as nil and set type_ only once the block exists.
ORVANE_VALUES_INLINE_CTOR(String)
ORVANE_VALUES_INLINE_CTOR(StringName)
ORVANE_VALUES_INLINE_CTOR(NodePath)
ORVANE_VALUES_INLINE_CTOR(Vector2)
ORVANE_VALUES_INLINE_CTOR(Vector2i)
ORVANE_VALUES_INLINE_CTOR(Rect2)
ORVANE_VALUES_INLINE_CTOR(Rect2i)
ORVANE_VALUES_INLINE_CTOR(Vector3)
ORVANE_VALUES_INLINE_CTOR(Vector3i)
ORVANE_VALUES_INLINE_CTOR(Vector4)
ORVANE_VALUES_INLINE_CTOR(Vector4i)
ORVANE_VALUES_INLINE_CTOR(Plane)
ORVANE_VALUES_INLINE_CTOR(Quaternion)
ORVANE_VALUES_INLINE_CTOR(Color)
ORVANE_VALUES_INLINE_CTOR(RID)
ORVANE_VALUES_INLINE_CTOR(Callable)
ORVANE_VALUES_INLINE_CTOR(Signal)
ORVANE_VALUES_INLINE_CTOR(Dictionary)
ORVANE_VALUES_INLINE_CTOR(Array)
#undef ORVANE_VALUES_INLINE_CTOR

#define ORVANE_VALUES_HEAP_CTOR(T)                                             \
    Variant::Variant(const T &p_value) : type_(GDEXTENSION_VARIANT_TYPE_NIL) { \
        T *block = heap_new(p_value);                                          \
        if (block == nullptr) {                                                \
            throw std::bad_alloc();                                            \
        }                                                                      \
        store(block);                                                          \
        type_ = VariantTypeOf<T>::value;                                       \
    }
ORVANE_VALUES_HEAP_CTOR(Transform2D)
ORVANE_VALUES_HEAP_CTOR(AABB)
ORVANE_VALUES_HEAP_CTOR(Basis)
ORVANE_VALUES_HEAP_CTOR(Transform3D)
ORVANE_VALUES_HEAP_CTOR(Projection)
#undef ORVANE_VALUES_HEAP_CTOR

Variant::Variant(bool p_value) noexcept : type_(GDEXTENSION_VARIANT_TYPE_BOOL) {
    // Inside a Variant a bool is stored as a C++ bool. The plain form exchanged through pointers
    // is a GDExtensionBool, which is why the functions on plain values give BOOL a case of its
    // own.
    store(p_value);
}

Variant::Variant(int64_t p_value, IntTag) noexcept : type_(GDEXTENSION_VARIANT_TYPE_INT) {
    store(p_value);
}

Variant::Variant(double p_value) noexcept : type_(GDEXTENSION_VARIANT_TYPE_FLOAT) {
    store(p_value);
}

Variant::Variant(String &&p_value) noexcept : type_(GDEXTENSION_VARIANT_TYPE_STRING) {
    // Takes over the String's contents in place of copying them, leaving p_value in its moved-from
    // state.
    new (payload_) String(std::move(p_value));
}

// The instance id is taken now, while the pointer is known to the caller, because get_object()
// later compares against it. With nullptr the result is still of type OBJECT, a null object and
// not nil.
Variant Variant::object(GDExtensionObjectPtr p_object) noexcept {
    Variant result;
    result.store(ObjectData{objects::instance_id(p_object), p_object});
    objects::variant_hold(p_object);
    result.type_ = GDEXTENSION_VARIANT_TYPE_OBJECT;
    return result;
}

// ---- access ----

GDExtensionObjectPtr Variant::get_object() const noexcept {
    // A null object skips the id lookup. Null and freed objects both come back as nullptr, and
    // is_freed_object() tells them apart.
    if (type_ != GDEXTENSION_VARIANT_TYPE_OBJECT || load<ObjectData>().object == nullptr) {
        return nullptr;
    }
    const ObjectData data = load<ObjectData>();
    // The id tells whether the object is still the one stored (not freed, not reused memory).
    return objects::from_instance_id(data.id) == data.object ? data.object : nullptr;
}

// Returns the id as stored, without a lookup, so it still names the object after that object has
// been freed.
uint64_t Variant::get_object_id() const noexcept {
    return type_ == GDEXTENSION_VARIANT_TYPE_OBJECT ? load<ObjectData>().id : 0;
}

// Freed means that a pointer was stored but its id no longer leads to it. A null object is not a
// freed one.
bool Variant::is_freed_object() const noexcept {
    return type_ == GDEXTENSION_VARIANT_TYPE_OBJECT && load<ObjectData>().object != nullptr &&
           get_object() == nullptr;
}

void *Variant::internal_ptr() noexcept {
    return const_cast<void *>(static_cast<const Variant *>(this)->internal_ptr());
}

// The address of the plain value itself: the heap block for a heap type, the payload for an inline
// one. The pointer stays valid only while the Variant keeps its current value.
const void *Variant::internal_ptr() const noexcept {
    if (type_ == GDEXTENSION_VARIANT_TYPE_OBJECT) {
        // An object's payload also carries its id, so the address returned is that of the pointer
        // field within it.
        return payload_ + offsetof(ObjectData, object);
    }
    const void *result = nullptr;
    visit_type(type_, [&](auto p_tag) {
        using T = typename decltype(p_tag)::type;
        if constexpr (VariantTypeOf<T>::heap) {
            result = load<T *>();
        } else {
            result = payload_;
        }
    });
    return result;
}

// ---- plain values of a type ----

std::size_t Variant::type_size(GDExtensionVariantType p_type) noexcept {
    switch (p_type) {
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            return sizeof(GDExtensionBool);
        case GDEXTENSION_VARIANT_TYPE_OBJECT:
            return sizeof(GDExtensionObjectPtr);
        default:
            break;
    }
    std::size_t size = 0;
    visit_type(p_type, [&](auto p_tag) { size = sizeof(typename decltype(p_tag)::type); });
    return size;
}

// r_value is raw storage of at least type_size(p_type) bytes. After true it holds a live value
// that destroy_type must end, and after false it holds nothing and must not be destroyed.
bool Variant::construct_type_default(GDExtensionVariantType p_type, void *r_value) noexcept {
    try {
        switch (p_type) {
            case GDEXTENSION_VARIANT_TYPE_BOOL:
                *static_cast<GDExtensionBool *>(r_value) = 0;
                return true;
            case GDEXTENSION_VARIANT_TYPE_OBJECT:
                *static_cast<GDExtensionObjectPtr *>(r_value) = nullptr;
                return true;
            default:
                return visit_type(p_type, [&](auto p_tag) {
                    using T = typename decltype(p_tag)::type;
                    new (r_value) T();
                });
        }
    } catch (...) {
        return false;  // Array / Dictionary without memory
    }
}

// r_value must be raw storage, because a value already there would be overwritten without its
// destructor running. Objects are copied as bare pointers and no hold is taken.
bool Variant::copy_type(GDExtensionVariantType p_type, void *r_value, const void *p_from) noexcept {
    switch (p_type) {
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            *static_cast<GDExtensionBool *>(r_value) =
                *static_cast<const GDExtensionBool *>(p_from);
            return true;
        case GDEXTENSION_VARIANT_TYPE_OBJECT:
            *static_cast<GDExtensionObjectPtr *>(r_value) =
                *static_cast<const GDExtensionObjectPtr *>(p_from);
            return true;
        default:
            // Every plain value copies without allocating.
            return visit_type(p_type, [&](auto p_tag) {
                using T = typename decltype(p_tag)::type;
                new (r_value) T(*static_cast<const T *>(p_from));
            });
    }
}

void Variant::destroy_type(GDExtensionVariantType p_type, void *p_value) noexcept {
    // A plain object pointer carries no hold, so there is none to give back. Holds belong to
    // Variants only.
    if (p_type == GDEXTENSION_VARIANT_TYPE_BOOL || p_type == GDEXTENSION_VARIANT_TYPE_OBJECT) {
        return;
    }
    visit_type(p_type, [&](auto p_tag) {
        using T = typename decltype(p_tag)::type;
        static_cast<T *>(p_value)->~T();
    });
}

bool Variant::construct_from(GDExtensionVariantType p_type, const void *p_type_value,
                             void *r_variant) noexcept {
    // Puts a nil Variant in place first, so r_variant can be destroyed whatever happens below. Nil
    // owns nothing, which is why the cases that follow may construct over it without destroying
    // it.
    Variant *target = new (r_variant) Variant();
    switch (p_type) {
        case GDEXTENSION_VARIANT_TYPE_NIL:
            return true;
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            // Any nonzero byte counts as true and is stored as a proper bool.
            new (target) Variant(*static_cast<const GDExtensionBool *>(p_type_value) != 0);
            return true;
        case GDEXTENSION_VARIANT_TYPE_OBJECT:
            // Goes through object() so that the new Variant records the instance id and takes its
            // hold, which copying the bare pointer would skip.
            new (target) Variant(object(*static_cast<const GDExtensionObjectPtr *>(p_type_value)));
            return true;
        default:
            break;
    }
    // Stays false when the heap block is refused or when visit_type has no type for the code. In
    // both cases the target is still nil.
    bool done = false;
    visit_type(p_type, [&](auto p_tag) {
        using T = typename decltype(p_tag)::type;
        if constexpr (VariantTypeOf<T>::heap) {
            T *block = heap_new(*static_cast<const T *>(p_type_value));
            if (block != nullptr) {
                target->store(block);
                target->type_ = p_type;
                done = true;
            }
        } else {
            target->emplace(*static_cast<const T *>(p_type_value));
            target->type_ = p_type;
            done = true;
        }
    });
    return done;
}

// ---- conversions ----

int64_t Variant::to_int() const noexcept {
    switch (type_) {
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            return load<bool>() ? 1 : 0;
        case GDEXTENSION_VARIANT_TYPE_INT:
            return load<int64_t>();
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            return double_to_int64(load<double>());
        case GDEXTENSION_VARIANT_TYPE_STRING:
            return as<String>().to_int();
        default:
            return 0;
    }
}

double Variant::to_float() const noexcept {
    switch (type_) {
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            return load<bool>() ? 1.0 : 0.0;
        case GDEXTENSION_VARIANT_TYPE_INT:
            // Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
            return static_cast<double>(load<int64_t>());
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            return load<double>();
        case GDEXTENSION_VARIANT_TYPE_STRING:
            return as<String>().to_float();
        default:
            return 0.0;
    }
}

// Only the two text types give a name. Others are not turned into text first, so the integer 5
// gives the empty name. Interning a String may throw std::bad_alloc, which convert_to turns into
// false.
StringName Variant::to_string_name() const {
    if (type_ == GDEXTENSION_VARIANT_TYPE_STRING_NAME) {
        return as<StringName>();
    }
    if (type_ == GDEXTENSION_VARIANT_TYPE_STRING) {
        return StringName(as<String>());
    }
    return StringName();
}

namespace {

// The elements of an Array as a packed array of E (each converted as Variant -> E would be).
template <typename E>
PackedArray<E> packed_from_array(const Array &p_array) {
    PackedArray<E> result;
    if (!result.resize(p_array.size())) {
        throw std::bad_alloc();
    }
    E *out = result.ptrw();
    for (int64_t i = 0; i < p_array.size(); ++i) {
        // convert_to constructs its result in raw storage, so the element is built in a slot,
        // moved into the array and then destroyed. Leaving out the destructor call would leak
        // types such as String that own memory.
        alignas(E) unsigned char slot[sizeof(E)];
        if (!p_array[i].convert_to(VariantTypeOf<E>::value, slot)) {
            throw std::bad_alloc();
        }
        E *value = std::launder(reinterpret_cast<E *>(slot));
        out[i] = std::move(*value);
        value->~E();
    }
    return result;
}

template <>
PackedArray<uint8_t> packed_from_array<uint8_t>(const Array &p_array) {
    PackedArray<uint8_t> result;
    if (!result.resize(p_array.size())) {
        throw std::bad_alloc();
    }
    for (int64_t i = 0; i < p_array.size(); ++i) {
        // Keeps the low 8 bits instead of saturating: 300 becomes 44 and -1 becomes 255. The cast
        // through uint64_t makes the wrap well defined for negative numbers.
        result.ptrw()[i] = static_cast<uint8_t>(static_cast<uint64_t>(p_array[i].to_int()));
    }
    return result;
}

template <>
PackedArray<int32_t> packed_from_array<int32_t>(const Array &p_array) {
    PackedArray<int32_t> result;
    if (!result.resize(p_array.size())) {
        throw std::bad_alloc();
    }
    for (int64_t i = 0; i < p_array.size(); ++i) {
        // For example 4294967297, which is 2^32 + 1, becomes 1.
        result.ptrw()[i] = static_cast<int32_t>(static_cast<uint32_t>(
            static_cast<uint64_t>(p_array[i].to_int())));  // the low 32 bits, as the engine
    }
    return result;
}

template <>
PackedArray<float> packed_from_array<float>(const Array &p_array) {
    PackedArray<float> result;
    if (!result.resize(p_array.size())) {
        throw std::bad_alloc();
    }
    for (int64_t i = 0; i < p_array.size(); ++i) {
        // Goes through to_float, so integers, bools and numeric text are accepted as elements too,
        // and then narrows to single precision.
        result.ptrw()[i] = static_cast<float>(p_array[i].to_float());
    }
    return result;
}

template <typename E>
Array array_from_packed(const PackedArray<E> &p_packed) {
    Array result;
    for (int64_t i = 0; i < p_packed.size(); ++i) {
        Variant element;
        // A Variant keeps integers as int64 and floats as double, so narrow elements are widened
        // first. A byte of 200 becomes the integer 200, and a negative int32 keeps its sign.
        if constexpr (std::is_same_v<E, uint8_t> || std::is_same_v<E, int32_t>) {
            element = Variant(static_cast<int64_t>(p_packed[i]));
        } else if constexpr (std::is_same_v<E, float>) {
            element = Variant(static_cast<double>(p_packed[i]));
        } else {
            element = Variant(p_packed[i]);
        }
        if (!result.push_back(element)) {
            throw std::bad_alloc();
        }
    }
    return result;
}

}  // namespace

// r_type_value is raw storage, filled only when the result is true. A pair with no conversion is
// not a failure: the integer 3 asked for as a Vector2 gives true and Vector2(). False means that
// memory was refused or the code has no type, so use can_convert to learn whether a pair is
// meaningful.
bool Variant::convert_to(GDExtensionVariantType p_type, void *r_type_value) const noexcept {
    try {
        switch (p_type) {
            case GDEXTENSION_VARIANT_TYPE_BOOL:
                *static_cast<GDExtensionBool *>(r_type_value) = booleanize() ? 1 : 0;
                return true;
            case GDEXTENSION_VARIANT_TYPE_INT:
                new (r_type_value) int64_t(to_int());
                return true;
            case GDEXTENSION_VARIANT_TYPE_FLOAT:
                new (r_type_value) double(to_float());
                return true;
            case GDEXTENSION_VARIANT_TYPE_OBJECT:
                *static_cast<GDExtensionObjectPtr *>(r_type_value) = get_object();
                return true;
            case GDEXTENSION_VARIANT_TYPE_STRING:
                // Every source type has a text form through stringify(), so this case returns
                // directly and has no default value to fall back on.
                new (r_type_value)
                    String(type_ == GDEXTENSION_VARIANT_TYPE_STRING ? as<String>() : stringify());
                return true;
            case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
                new (r_type_value) StringName(to_string_name());
                return true;
            case GDEXTENSION_VARIANT_TYPE_NODE_PATH:
                if (type_ == GDEXTENSION_VARIANT_TYPE_STRING) {
                    new (r_type_value) NodePath(as<String>());
                    return true;
                }
                // Here and in the cases below, break leads to the code after the switch, which
                // handles the same type and the default value.
                break;
            case GDEXTENSION_VARIANT_TYPE_VECTOR2:
                if (type_ == GDEXTENSION_VARIANT_TYPE_VECTOR2I) {
                    new (r_type_value) Vector2(vector_float(load<Vector2i>()));
                    return true;
                }
                break;
            case GDEXTENSION_VARIANT_TYPE_VECTOR2I:
                if (type_ == GDEXTENSION_VARIANT_TYPE_VECTOR2) {
                    new (r_type_value) Vector2i(vector_int(load<Vector2>()));
                    return true;
                }
                break;
            case GDEXTENSION_VARIANT_TYPE_RECT2:
                if (type_ == GDEXTENSION_VARIANT_TYPE_RECT2I) {
                    new (r_type_value) Rect2{vector_float(load<Rect2i>().position),
                                             vector_float(load<Rect2i>().size)};
                    return true;
                }
                break;
            case GDEXTENSION_VARIANT_TYPE_RECT2I:
                // Position and size are truncated separately, so the far edge can move: x 1.7 with
                // width 2.6 ends at 4.3, but becomes x 1 with width 2, ending at 3.
                if (type_ == GDEXTENSION_VARIANT_TYPE_RECT2) {
                    new (r_type_value)
                        Rect2i{vector_int(load<Rect2>().position), vector_int(load<Rect2>().size)};
                    return true;
                }
                break;
            case GDEXTENSION_VARIANT_TYPE_VECTOR3:
                if (type_ == GDEXTENSION_VARIANT_TYPE_VECTOR3I) {
                    new (r_type_value) Vector3(vector_float(load<Vector3i>()));
                    return true;
                }
                break;
            case GDEXTENSION_VARIANT_TYPE_VECTOR3I:
                if (type_ == GDEXTENSION_VARIANT_TYPE_VECTOR3) {
                    new (r_type_value) Vector3i(vector_int(load<Vector3>()));
                    return true;
                }
                break;
            case GDEXTENSION_VARIANT_TYPE_VECTOR4:
                if (type_ == GDEXTENSION_VARIANT_TYPE_VECTOR4I) {
                    new (r_type_value) Vector4(vector_float(load<Vector4i>()));
                    return true;
                }
                break;
            case GDEXTENSION_VARIANT_TYPE_VECTOR4I:
                if (type_ == GDEXTENSION_VARIANT_TYPE_VECTOR4) {
                    new (r_type_value) Vector4i(vector_int(load<Vector4>()));
                    return true;
                }
                break;
            case GDEXTENSION_VARIANT_TYPE_ARRAY:
                if (type_ == GDEXTENSION_VARIANT_TYPE_ARRAY) {
                    break;
                }
                if (is_packed(type_)) {
                    // The array is built in a local first. If an allocation throws midway, nothing
                    // has been constructed in r_type_value, as a false result promises.
                    Array converted_array;
                    visit_type(type_, [&](auto p_tag) {
                        using T = typename decltype(p_tag)::type;
                        // The lambda is compiled for each type visit_type knows, and
                        // array_from_packed accepts only packed arrays, so the check has to be
                        // made at compile time.
                        if constexpr (is_packed_array_type<T>()) {
                            converted_array = array_from_packed(as<T>());
                        }
                    });
                    new (r_type_value) Array(std::move(converted_array));
                    return true;
                }
                break;
            default:
                // A packed array asked for as its own type is left to the plain copy below. Only
                // an Array is unpacked here, so going from one packed type to another gives an
                // empty array.
                if (is_packed(p_type) && p_type != type_ &&
                    type_ == GDEXTENSION_VARIANT_TYPE_ARRAY) {
                    return visit_type(p_type, [&](auto p_tag) {
                        using T = typename decltype(p_tag)::type;
                        if constexpr (is_packed_array_type<T>()) {
                            new (r_type_value)
                                T(packed_from_array<typename T::value_type>(as<Array>()));
                        }
                    });
                }
                break;
        }
        // The same type copies; any other gives the type's default value.
        if (p_type == type_) {
            return visit_type(p_type, [&](auto p_tag) {
                using T = typename decltype(p_tag)::type;
                // payload_copy yields the value for both kinds of storage, so heap types need no
                // branch of their own here.
                new (r_type_value) T(payload_copy<T>());
            });
        }
        return construct_type_default(p_type, r_type_value);
    } catch (...) {
        return false;
    }
}

// Works in two steps, Variant to plain value and plain value to Variant. For 2.7 to INT, the slot
// receives the int64 2, construct_from wraps it as an INT Variant and the slot is destroyed. Nil
// and unknown codes give nil.
Variant Variant::converted(GDExtensionVariantType p_type) const {
    if (p_type == GDEXTENSION_VARIANT_TYPE_NIL) {
        return Variant();
    }
    if (!valid_code(p_type)) {
        return Variant();
    }
    // Must be large and aligned enough for the plain value of every type. A type bigger than 64
    // bytes needs a bigger slot here and in default_of.
    alignas(16) unsigned char slot[64];
    // On failure the slot holds no value, so it is not destroyed before the throw.
    if (!convert_to(p_type, slot)) {
        throw std::bad_alloc();
    }
    Variant result;
    const bool made = construct_from(p_type, slot, &result);
    // Runs before the result is checked, so the slot's value is released on failure as well. The
    // new Variant has its own copy by then.
    destroy_type(p_type, slot);
    if (!made) {
        throw std::bad_alloc();
    }
    return result;
}

Variant Variant::default_of(GDExtensionVariantType p_type) {
    // Handled apart so that the result is a null object of type OBJECT. Nil and unknown codes both
    // give nil.
    if (p_type == GDEXTENSION_VARIANT_TYPE_OBJECT) {
        return object(nullptr);
    }
    if (!valid_code(p_type) || p_type == GDEXTENSION_VARIANT_TYPE_NIL) {
        return Variant();
    }
    alignas(16) unsigned char slot[64];
    if (!construct_type_default(p_type, slot)) {
        throw std::bad_alloc();
    }
    Variant result;
    // The same path as in converted(), starting from the type's default value in the slot in place
    // of a converted one.
    const bool made = construct_from(p_type, slot, &result);
    destroy_type(p_type, slot);
    if (!made) {
        throw std::bad_alloc();
    }
    return result;
}

namespace {

// The conversions both modes allow, beyond the ones only the lenient mode allows.
bool convertible_common(GDExtensionVariantType p_from, GDExtensionVariantType p_to) {
    switch (p_to) {
        // The vector and rectangle pairs go both ways, but only between the float and integer form
        // of the same shape: VECTOR2I to VECTOR2 is allowed and VECTOR3 to VECTOR2 is not.
        case GDEXTENSION_VARIANT_TYPE_VECTOR2:
            return p_from == GDEXTENSION_VARIANT_TYPE_VECTOR2I;
        case GDEXTENSION_VARIANT_TYPE_VECTOR2I:
            return p_from == GDEXTENSION_VARIANT_TYPE_VECTOR2;
        case GDEXTENSION_VARIANT_TYPE_RECT2:
            return p_from == GDEXTENSION_VARIANT_TYPE_RECT2I;
        case GDEXTENSION_VARIANT_TYPE_RECT2I:
            return p_from == GDEXTENSION_VARIANT_TYPE_RECT2;
        case GDEXTENSION_VARIANT_TYPE_VECTOR3:
            return p_from == GDEXTENSION_VARIANT_TYPE_VECTOR3I;
        case GDEXTENSION_VARIANT_TYPE_VECTOR3I:
            return p_from == GDEXTENSION_VARIANT_TYPE_VECTOR3;
        case GDEXTENSION_VARIANT_TYPE_VECTOR4:
            return p_from == GDEXTENSION_VARIANT_TYPE_VECTOR4I;
        case GDEXTENSION_VARIANT_TYPE_VECTOR4I:
            return p_from == GDEXTENSION_VARIANT_TYPE_VECTOR4;
        case GDEXTENSION_VARIANT_TYPE_TRANSFORM2D:
            return p_from == GDEXTENSION_VARIANT_TYPE_TRANSFORM3D;
        case GDEXTENSION_VARIANT_TYPE_QUATERNION:
            return p_from == GDEXTENSION_VARIANT_TYPE_BASIS;
        case GDEXTENSION_VARIANT_TYPE_BASIS:
            return p_from == GDEXTENSION_VARIANT_TYPE_QUATERNION;
        case GDEXTENSION_VARIANT_TYPE_TRANSFORM3D:
            return p_from == GDEXTENSION_VARIANT_TYPE_TRANSFORM2D ||
                   p_from == GDEXTENSION_VARIANT_TYPE_QUATERNION ||
                   p_from == GDEXTENSION_VARIANT_TYPE_BASIS ||
                   p_from == GDEXTENSION_VARIANT_TYPE_PROJECTION;
        case GDEXTENSION_VARIANT_TYPE_PROJECTION:
            return p_from == GDEXTENSION_VARIANT_TYPE_TRANSFORM3D;
        // One-way: a colour can be made from text or from an integer, but INT does not list COLOR
        // among its sources.
        case GDEXTENSION_VARIANT_TYPE_COLOR:
            return p_from == GDEXTENSION_VARIANT_TYPE_STRING ||
                   p_from == GDEXTENSION_VARIANT_TYPE_INT;
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
        case GDEXTENSION_VARIANT_TYPE_NODE_PATH:
            return p_from == GDEXTENSION_VARIANT_TYPE_STRING;
        case GDEXTENSION_VARIANT_TYPE_RID:
            return p_from == GDEXTENSION_VARIANT_TYPE_OBJECT;
        case GDEXTENSION_VARIANT_TYPE_OBJECT:
            return p_from == GDEXTENSION_VARIANT_TYPE_NIL;
        case GDEXTENSION_VARIANT_TYPE_ARRAY:
            return is_packed(p_from);
        default:
            // Packed arrays are reached from Array only, not from one another, and targets without
            // a case of their own accept nothing but their own type, which convertible() has
            // already let through.
            return is_packed(p_to) && p_from == GDEXTENSION_VARIANT_TYPE_ARRAY;
    }
}

bool convertible(GDExtensionVariantType p_from, GDExtensionVariantType p_to, bool p_strict) {
    if (!valid_code(p_from) || !valid_code(p_to)) {
        return false;
    }
    // Must come before the nil source test below, as it also covers nil to nil. Any valid type may
    // become nil.
    if (p_from == p_to || p_to == GDEXTENSION_VARIANT_TYPE_NIL) {
        return true;
    }
    // Nil converts to OBJECT alone. Returning here keeps it away from the lenient STRING case
    // below, which would otherwise accept it.
    if (p_from == GDEXTENSION_VARIANT_TYPE_NIL) {
        return p_to == GDEXTENSION_VARIANT_TYPE_OBJECT;
    }
    const bool from_number = p_from == GDEXTENSION_VARIANT_TYPE_BOOL ||
                             p_from == GDEXTENSION_VARIANT_TYPE_INT ||
                             p_from == GDEXTENSION_VARIANT_TYPE_FLOAT;
    switch (p_to) {
        case GDEXTENSION_VARIANT_TYPE_BOOL:
        case GDEXTENSION_VARIANT_TYPE_INT:
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            // Numbers convert among themselves in both modes, while text is read as a number only
            // in the lenient mode.
            return from_number || (!p_strict && p_from == GDEXTENSION_VARIANT_TYPE_STRING);
        case GDEXTENSION_VARIANT_TYPE_STRING:
            if (p_strict) {
                return p_from == GDEXTENSION_VARIANT_TYPE_NODE_PATH ||
                       p_from == GDEXTENSION_VARIANT_TYPE_STRING_NAME;
            }
            // The lenient mode takes anything but an object, although convert_to would still
            // produce text for one.
            return p_from != GDEXTENSION_VARIANT_TYPE_OBJECT;
        default:
            return convertible_common(p_from, p_to);
    }
}

}  // namespace

// The lenient mode: STRING to INT is true here and false in can_convert_strict, while INT to FLOAT
// is true in both.
bool Variant::can_convert(GDExtensionVariantType p_from, GDExtensionVariantType p_to) noexcept {
    return convertible(p_from, p_to, false);
}

bool Variant::can_convert_strict(GDExtensionVariantType p_from,
                                 GDExtensionVariantType p_to) noexcept {
    return convertible(p_from, p_to, true);
}

// ---- truth, copies ----

bool Variant::booleanize() const noexcept {
    switch (type_) {
        case GDEXTENSION_VARIANT_TYPE_NIL:
            return false;
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            return load<bool>();
        case GDEXTENSION_VARIANT_TYPE_INT:
            return load<int64_t>() != 0;
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            // NaN compares unequal to zero and so counts as true, while -0.0 counts as false.
            return load<double>() != 0.0;
        case GDEXTENSION_VARIANT_TYPE_OBJECT:
            // A freed object is false, just like a null one.
            return get_object() != nullptr;
        case GDEXTENSION_VARIANT_TYPE_CALLABLE:
        case GDEXTENSION_VARIANT_TYPE_SIGNAL:
            return false;  // always null here
        default:
            break;
    }
    // Every other value is true unless it equals its type's default (empty, zero, identity).
    bool result = false;
    visit_type(type_, [&](auto p_tag) {
        using T = typename decltype(p_tag)::type;
        const T value = payload_copy<T>();
        if constexpr (std::is_same_v<T, Array> || std::is_same_v<T, Dictionary> ||
                      is_packed_array_type<T>()) {
            result = !value.is_empty();
        } else if constexpr (std::is_same_v<T, String> || std::is_same_v<T, StringName> ||
                             std::is_same_v<T, NodePath>) {
            // Only emptiness matters, not the content: the texts "0" and "false" are both true.
            result = !value.is_empty();
        } else if constexpr (std::is_same_v<T, Callable> || std::is_same_v<T, Signal>) {
            result = false;
        } else {
            // Compares with a default-constructed value, so Vector2(0, 0) is false and Vector2(0,
            // 1) is true. A type that reaches this branch needs operator== and a default
            // constructor.
            result = !(value == T());
        }
    });
    return result;
}

Variant Variant::duplicate(bool p_deep) const {
    switch (type_) {
        case GDEXTENSION_VARIANT_TYPE_ARRAY:
            // Copying a Variant does not ask for separate contents, so the container's own
            // duplicate is called. p_deep is passed on to it unchanged.
            return Variant(as<Array>().duplicate(p_deep));
        case GDEXTENSION_VARIANT_TYPE_DICTIONARY:
            return Variant(as<Dictionary>().duplicate(p_deep));
        default:
            // For an object this gives another Variant referring to the same object, with its own
            // hold. The object itself is not duplicated.
            return *this;  // every other type is a value (packed arrays copy on write)
    }
}

}  // namespace values
}  // namespace engine
}  // namespace orvane
