// Variant: the engine's text of every value, and the names of types and operators.
#include "values/container_type.hpp"
#include "values/variant.hpp"

#include "objects/object_refs.hpp"
#include "values/variant_dispatch.hpp"

#include <cstring>

namespace orvane {
namespace engine {
namespace values {

namespace {

String latin1(const char *p_text) {
    return String::from_latin1(p_text);
}

String real_text(real_t p_value) {
    return String::num_real(p_value, true);
}

String text(const Vector2 &p) {
    return latin1("(") + real_text(p.x) + latin1(", ") + real_text(p.y) + latin1(")");
}
String text(const Vector2i &p) {
    return latin1("(") + String::num_int64(p.x) + latin1(", ") + String::num_int64(p.y) +
           latin1(")");
}
String text(const Vector3 &p) {
    return latin1("(") + real_text(p.x) + latin1(", ") + real_text(p.y) + latin1(", ") +
           real_text(p.z) + latin1(")");
}
String text(const Vector3i &p) {
    return latin1("(") + String::num_int64(p.x) + latin1(", ") + String::num_int64(p.y) +
           latin1(", ") + String::num_int64(p.z) + latin1(")");
}
String text(const Vector4 &p) {
    return latin1("(") + real_text(p.x) + latin1(", ") + real_text(p.y) + latin1(", ") +
           real_text(p.z) + latin1(", ") + real_text(p.w) + latin1(")");
}
String text(const Vector4i &p) {
    return latin1("(") + String::num_int64(p.x) + latin1(", ") + String::num_int64(p.y) +
           latin1(", ") + String::num_int64(p.z) + latin1(", ") + String::num_int64(p.w) +
           latin1(")");
}
String text(const Quaternion &p) {
    return text(Vector4{p.x, p.y, p.z, p.w});
}
String text(const Color &p) {
    return text(Vector4{p.r, p.g, p.b, p.a});
}
template <typename R>
String rect_text(const R &p) {
    return latin1("[P: ") + text(p.position) + latin1(", S: ") + text(p.size) + latin1("]");
}
Vector3 basis_column(const Basis &p, int p_index) {
    const auto pick = [p_index](const Vector3 &p_row) {
        return p_index == 0 ? p_row.x : (p_index == 1 ? p_row.y : p_row.z);
    };
    return {pick(p.rows[0]), pick(p.rows[1]), pick(p.rows[2])};
}
String text(const Basis &p) {
    return latin1("[X: ") + text(basis_column(p, 0)) + latin1(", Y: ") + text(basis_column(p, 1)) +
           latin1(", Z: ") + text(basis_column(p, 2)) + latin1("]");
}
String text(const Transform2D &p) {
    return latin1("[X: ") + text(p.columns[0]) + latin1(", Y: ") + text(p.columns[1]) +
           latin1(", O: ") + text(p.columns[2]) + latin1("]");
}
String text(const Transform3D &p) {
    return latin1("[X: ") + text(basis_column(p.basis, 0)) + latin1(", Y: ") +
           text(basis_column(p.basis, 1)) + latin1(", Z: ") + text(basis_column(p.basis, 2)) +
           latin1(", O: ") + text(p.origin) + latin1("]");
}
String text(const Projection &p) {
    return latin1("[X: ") + text(p.columns[0]) + latin1(", Y: ") + text(p.columns[1]) +
           latin1(", Z: ") + text(p.columns[2]) + latin1(", W: ") + text(p.columns[3]) +
           latin1("]");
}
String text(const Plane &p) {
    return latin1("[N: ") + text(p.normal) + latin1(", D: ") + real_text(p.d) + latin1("]");
}

// A value inside a container: texts are quoted and escaped, names written &"name", paths ^"path".
String element_text(const Variant &p_value) {
    switch (p_value.get_type()) {
        case GDEXTENSION_VARIANT_TYPE_STRING:
            return p_value.get_string()->c_escape().quote();
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
            return latin1("&") + p_value.get_ptr<StringName>()->string().c_escape().quote();
        case GDEXTENSION_VARIANT_TYPE_NODE_PATH:
            return latin1("^") + p_value.get_ptr<NodePath>()->path().c_escape().quote();
        default:
            return p_value.stringify();
    }
}

// "[a, b, c]"; "[...]" past the engine's nesting limit.
template <typename L, typename F>
String list_text(const void *p_id, const L &p_list, F p_element) {
    RecursionGuard guard(p_id);
    if (!guard.entered()) {
        return latin1("[...]");
    }
    String result = latin1("[");
    for (int64_t i = 0; i < p_list.size(); ++i) {
        if (i > 0) {
            result += latin1(", ");
        }
        result += p_element(p_list[i]);
    }
    result += U']';
    return result;
}

template <typename E>
String packed_text(const PackedArray<E> &p_array) {
    return list_text(&p_array, p_array, [](const E &p_element) {
        if constexpr (std::is_same_v<E, uint8_t> || std::is_same_v<E, int32_t> ||
                      std::is_same_v<E, int64_t>) {
            return String::num_int64(static_cast<int64_t>(p_element));
        } else if constexpr (std::is_same_v<E, float> || std::is_same_v<E, double>) {
            return Variant(static_cast<double>(p_element)).stringify();
        } else if constexpr (std::is_same_v<E, String>) {
            return p_element.c_escape().quote();
        } else {
            return text(p_element);
        }
    });
}

String object_text(const Variant &p_value) {
    GDExtensionObjectPtr stored = nullptr;  // the pointer kept, freed or not
    std::memcpy(&stored, p_value.internal_ptr(), sizeof(stored));
    if (stored == nullptr) {
        return latin1("<Object#null>");
    }
    GDExtensionObjectPtr object = p_value.get_object();
    if (object == nullptr) {
        return latin1("<Freed Object>");
    }
    // As the engine's Object::to_string: the extension's text where its class gives one.
    String text;
    if (objects::extension_text(object, &text)) {
        return text;
    }
    return latin1("<") + String::from_utf8(objects::class_name(object)) + latin1("#") +
           String::num_uint64(p_value.get_object_id()) + latin1(">");
}

}  // namespace

String Variant::stringify() const {
    switch (type_) {
        case GDEXTENSION_VARIANT_TYPE_NIL:
            return latin1("<null>");
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            return latin1(load<bool>() ? "true" : "false");
        case GDEXTENSION_VARIANT_TYPE_INT:
            return String::num_int64(load<int64_t>());
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            return String::num_real(load<double>(), true);
        case GDEXTENSION_VARIANT_TYPE_STRING:
            return as<String>();
        case GDEXTENSION_VARIANT_TYPE_VECTOR2:
            return text(load<Vector2>());
        case GDEXTENSION_VARIANT_TYPE_VECTOR2I:
            return text(load<Vector2i>());
        case GDEXTENSION_VARIANT_TYPE_RECT2:
            return rect_text(load<Rect2>());
        case GDEXTENSION_VARIANT_TYPE_RECT2I:
            return rect_text(load<Rect2i>());
        case GDEXTENSION_VARIANT_TYPE_VECTOR3:
            return text(load<Vector3>());
        case GDEXTENSION_VARIANT_TYPE_VECTOR3I:
            return text(load<Vector3i>());
        case GDEXTENSION_VARIANT_TYPE_TRANSFORM2D:
            return text(*load<Transform2D *>());
        case GDEXTENSION_VARIANT_TYPE_VECTOR4:
            return text(load<Vector4>());
        case GDEXTENSION_VARIANT_TYPE_VECTOR4I:
            return text(load<Vector4i>());
        case GDEXTENSION_VARIANT_TYPE_PLANE:
            return text(load<Plane>());
        case GDEXTENSION_VARIANT_TYPE_QUATERNION:
            return text(load<Quaternion>());
        case GDEXTENSION_VARIANT_TYPE_AABB:
            return rect_text(*load<AABB *>());
        case GDEXTENSION_VARIANT_TYPE_BASIS:
            return text(*load<Basis *>());
        case GDEXTENSION_VARIANT_TYPE_TRANSFORM3D:
            return text(*load<Transform3D *>());
        case GDEXTENSION_VARIANT_TYPE_PROJECTION:
            return text(*load<Projection *>());
        case GDEXTENSION_VARIANT_TYPE_COLOR:
            return text(load<Color>());
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
            return as<StringName>().string();
        case GDEXTENSION_VARIANT_TYPE_NODE_PATH:
            return as<NodePath>().path();
        case GDEXTENSION_VARIANT_TYPE_RID:
            return latin1("RID(") + String::num_uint64(as<RID>().id) + latin1(")");
        case GDEXTENSION_VARIANT_TYPE_OBJECT:
            return object_text(*this);
        case GDEXTENSION_VARIANT_TYPE_CALLABLE:
        case GDEXTENSION_VARIANT_TYPE_SIGNAL:
            return latin1("null::");  // a null callable / signal: no object, no name
        case GDEXTENSION_VARIANT_TYPE_DICTIONARY: {
            const Dictionary &dictionary = as<Dictionary>();
            RecursionGuard guard(dictionary.id());
            if (!guard.entered()) {
                return latin1("{ ... }");
            }
            String result = latin1("{ ");
            for (int64_t i = 0; i < dictionary.size(); ++i) {
                if (i > 0) {
                    result += latin1(", ");
                }
                result += element_text(dictionary.key_at(i)) + latin1(": ") +
                          element_text(dictionary.value_at(i));
            }
            return result + latin1(" }");
        }
        case GDEXTENSION_VARIANT_TYPE_ARRAY: {
            const Array &array = as<Array>();
            return list_text(array.id(), array, element_text);
        }
        default: {
            String result;
            visit_type(type_, [&](auto p_tag) {
                using T = typename decltype(p_tag)::type;
                if constexpr (is_packed_array_type<T>()) {
                    result = packed_text(as<T>());
                }
            });
            return result;
        }
    }
}

const char *Variant::type_name_c(GDExtensionVariantType p_type) noexcept {
    static const char *const names[GDEXTENSION_VARIANT_TYPE_VARIANT_MAX] = {
        "Nil",
        "bool",
        "int",
        "float",
        "String",
        "Vector2",
        "Vector2i",
        "Rect2",
        "Rect2i",
        "Vector3",
        "Vector3i",
        "Transform2D",
        "Vector4",
        "Vector4i",
        "Plane",
        "Quaternion",
        "AABB",
        "Basis",
        "Transform3D",
        "Projection",
        "Color",
        "StringName",
        "NodePath",
        "RID",
        "Object",
        "Callable",
        "Signal",
        "Dictionary",
        "Array",
        "PackedByteArray",
        "PackedInt32Array",
        "PackedInt64Array",
        "PackedFloat32Array",
        "PackedFloat64Array",
        "PackedStringArray",
        "PackedVector2Array",
        "PackedVector3Array",
        "PackedColorArray",
        "PackedVector4Array",
    };
    if (p_type < 0 || p_type >= GDEXTENSION_VARIANT_TYPE_VARIANT_MAX) {
        return "";
    }
    return names[p_type];
}

String Variant::type_name(GDExtensionVariantType p_type) {
    return String::from_latin1(type_name_c(p_type));
}

const char *Variant::operator_name(GDExtensionVariantOperator p_op) noexcept {
    static const char *const names[GDEXTENSION_VARIANT_OP_MAX] = {
        "==", "!=", "<",  "<=", ">", ">=", "+", "-",   "*",  "/",   "unary-", "unary+", "%",
        "**", "<<", ">>", "&",  "|", "^",  "~", "and", "or", "xor", "not",    "in",
    };
    if (p_op < 0 || p_op >= GDEXTENSION_VARIANT_OP_MAX) {
        return "";
    }
    return names[p_op];
}

}  // namespace values
}  // namespace engine
}  // namespace orvane
