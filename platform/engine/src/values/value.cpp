// Value: the public handle to one engine Variant, on top of values::Variant.
#include <orvane_engine/value.hpp>

#include "values/variant.hpp"

#include <new>
#include <ostream>
#include <utility>

namespace orvane {
namespace engine {

using values::Variant;

// The public header reserves raw bytes for a Variant it does not define, so the two sizes must
// match exactly. A change to Variant's fields stops the build here until kVariantSize follows.
static_assert(sizeof(Variant) == Value::kVariantSize, "a Value holds one engine Variant");
static_assert(alignof(Variant) <= 8, "the Value's storage is 8-aligned");

namespace {

// Views the storage as the Variant that a constructor placed there. std::launder is needed because
// the object was made by placement new in raw bytes. It may be called only after one of the Value
// constructors has run.
Variant &variant(Value &p_value) {
    return *std::launder(static_cast<Variant *>(p_value.variant_ptr()));
}

const Variant &variant(const Value &p_value) {
    return *std::launder(static_cast<const Variant *>(p_value.variant_ptr()));
}

// Starts from a nil Value and assigns over it, so the Variant is moved in and no second copy of
// the payload is made.
template <typename T>
Value from_variant(T &&p_variant) {
    Value result;
    variant(result) = Variant(std::forward<T>(p_variant));
    return result;
}

// Converts element by element into a packed array sized up front. The engine arrays report refused
// memory by returning false, which becomes std::bad_alloc here, as callers of the standard
// containers expect.
template <typename E, typename S>
Value packed(const std::vector<S> &p_values) {
    values::PackedArray<E> array;
    if (!array.resize(static_cast<int64_t>(p_values.size()))) {
        throw std::bad_alloc();
    }
    for (size_t i = 0; i < p_values.size(); ++i) {
        array.ptrw()[i] = static_cast<E>(p_values[i]);
    }
    return from_variant(array);
}

// The stored type must match E exactly. Asking for int64 values from a packed int32 array gives an
// empty vector, the same answer as for an array that is empty, so check type() where the
// difference matters.
template <typename R, typename E>
std::vector<R> unpacked(const Value &p_value) {
    std::vector<R> result;
    if (const auto *array = variant(p_value).get_ptr<values::PackedArray<E>>()) {
        result.assign(array->begin(), array->end());
    }
    return result;
}

}  // namespace

Value::Value() noexcept {
    new (storage_) Variant();
}

Value::Value(bool p_value) noexcept {
    new (storage_) Variant(p_value);
}

Value::Value(double p_value) noexcept {
    new (storage_) Variant(p_value);
}

// A named function because an int argument converts equally well to bool and to double, which
// leaves the two numeric constructors ambiguous.
Value Value::int_value(int64_t p_value) noexcept {
    Value result;
    variant(result) = Variant(p_value);
    return result;
}

Value Value::string(std::string_view p_utf8) {
    return from_variant(values::String::from_utf8(p_utf8));
}

Value Value::string32(std::u32string_view p_text) {
    return from_variant(values::String::from_utf32(p_text));
}

Value Value::string_name(std::string_view p_utf8) {
    return from_variant(values::StringName::from_utf8(p_utf8));
}

Value Value::int32_array(const std::vector<int32_t> &p_values) {
    return packed<int32_t>(p_values);
}

Value Value::int64_array(const std::vector<int64_t> &p_values) {
    return packed<int64_t>(p_values);
}

// If memory runs out midway, the throw destroys the partly filled array and the caller gets no
// Value.
Value Value::string_array(const std::vector<std::string> &p_utf8_values) {
    values::PackedStringArray array;
    for (const std::string &text : p_utf8_values) {
        if (!array.push_back(values::String::from_utf8(text))) {
            throw std::bad_alloc();
        }
    }
    return from_variant(array);
}

Value Value::array(const std::vector<Value> &p_values) {
    values::Array array;
    for (const Value &element : p_values) {
        if (!array.push_back(variant(element))) {
            throw std::bad_alloc();
        }
    }
    return from_variant(array);
}

// Variant::object records the instance id next to the pointer and takes a hold on the object,
// which the Variant gives back when it is cleared.
Value Value::object(GDExtensionObjectPtr p_object) {
    Value result;
    variant(result) = Variant::object(p_object);
    return result;
}

Value::Value(const Value &p_other) {
    new (storage_) Variant(variant(p_other));
}

// The source becomes nil but still holds a live Variant, so it can be assigned to, read or
// destroyed as usual.
Value::Value(Value &&p_other) noexcept {
    new (storage_) Variant(std::move(variant(p_other)));
}

Value &Value::operator=(const Value &p_other) {
    variant(*this) = variant(p_other);
    return *this;
}

Value &Value::operator=(Value &&p_other) noexcept {
    variant(*this) = std::move(variant(p_other));
    return *this;
}

// The storage is plain bytes to the compiler, so the Variant's destructor has to be called by
// hand, exactly once.
Value::~Value() {
    variant(*this).~Variant();
}

GDExtensionVariantType Value::type() const noexcept {
    return variant(*this).get_type();
}

bool Value::as_bool() const {
    return variant(*this).get<bool>();
}

int64_t Value::as_int() const {
    return variant(*this).get<int64_t>();
}

double Value::as_float() const {
    return variant(*this).get<double>();
}

// Reads text without converting: a String or a StringName gives its characters and any other type
// gives an empty string. A Value holding the integer 5 yields "" here, and its text form comes
// from stringify().
std::string Value::as_string() const {
    if (const auto *text = variant(*this).get_string()) {
        return text->utf8();
    }
    if (const auto *name = variant(*this).get_ptr<values::StringName>()) {
        return name->utf8();
    }
    return std::string();
}

std::u32string Value::as_string32() const {
    if (const auto *text = variant(*this).get_string()) {
        return text->utf32();
    }
    if (const auto *name = variant(*this).get_ptr<values::StringName>()) {
        return name->string().utf32();
    }
    return std::u32string();
}

std::vector<int32_t> Value::as_int32_array() const {
    return unpacked<int32_t, int32_t>(*this);
}

std::vector<int64_t> Value::as_int64_array() const {
    return unpacked<int64_t, int64_t>(*this);
}

std::vector<std::string> Value::as_string_array() const {
    std::vector<std::string> result;
    if (const auto *array = variant(*this).get_ptr<values::PackedStringArray>()) {
        for (const values::String &text : *array) {
            result.push_back(text.utf8());
        }
    }
    return result;
}

// Each element is copied into its own Value, so the result stays valid after this Value changes or
// goes away. A Value that holds no Array gives an empty vector.
std::vector<Value> Value::as_array() const {
    std::vector<Value> result;
    if (const auto *array = variant(*this).get_array()) {
        for (int64_t i = 0; i < array->size(); ++i) {
            Value element;
            variant(element) = (*array)[i];
            result.push_back(std::move(element));
        }
    }
    return result;
}

GDExtensionObjectPtr Value::as_object() const {
    return variant(*this).get_object();
}

bool Value::booleanize() const {
    return variant(*this).booleanize();
}

std::string Value::stringify() const {
    return variant(*this).stringify().utf8();
}

bool operator==(const Value &p_a, const Value &p_b) {
    return variant(p_a) == variant(p_b);
}

std::string Value::type_name(GDExtensionVariantType p_type) {
    return Variant::type_name_c(p_type);
}

std::ostream &operator<<(std::ostream &p_stream, const Value &p_value) {
    return p_stream << Value::type_name(p_value.type()) << '(' << p_value.stringify() << ')';
}

}  // namespace engine
}  // namespace orvane
