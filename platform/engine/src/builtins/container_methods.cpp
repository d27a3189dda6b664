// The builtin methods of Array, Dictionary and the packed arrays this host implements.
#include "builtins/implementations.hpp"
#include "builtins/method_call.hpp"
#include "builtins/plain_types.hpp"
#include "host.hpp"
#include "values/array.hpp"
#include "values/dictionary.hpp"
#include "values/packed_array.hpp"
#include "values/variant.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace orvane {
namespace engine {
namespace builtins {
namespace {

using values::Array;
using values::Dictionary;
using values::PackedArray;
using values::Variant;

// The engine's Error codes the methods return.
constexpr int64_t kOk = 0;
// The array methods answer this single code for a refused change, while the packed ones tell a bad
// parameter from refused memory with the two codes below.
constexpr int64_t kFailed = 1;
constexpr int64_t kOutOfMemory = 6;
constexpr int64_t kInvalidParameter = 31;

// Reports and nothing more: it neither throws nor writes a result, so a caller has to return right
// after it. The index is printed as the script passed it, before any counting from the end.
void report_out_of_bounds(int64_t p_index, int64_t p_size) {
    report_error("Index p_index = " + std::to_string(p_index) +
                 " is out of bounds (size() = " + std::to_string(p_size) + ").");
}

// ---------------------------------------------------------------------------------------------
// Array

Array &array(const MethodCall &p_call) {
    // A reference to the object the method was called on, not a copy, so that what the methods
    // change reaches the caller's array.
    return p_call.self<Array>();
}
const Variant &variant_arg(const MethodCall &p_call, int p_index) {
    return p_call.arg<Variant>(p_index);
}

void array_size(const MethodCall &p_call) {
    p_call.int_result(array(p_call).size());
}
void array_is_empty(const MethodCall &p_call) {
    p_call.bool_result(array(p_call).is_empty());
}
void array_clear(const MethodCall &p_call) {
    array(p_call).clear();
}
void array_hash(const MethodCall &p_call) {
    p_call.int_result(array(p_call).hash());
}
void array_assign(const MethodCall &p_call) {
    array(p_call).assign(p_call.arg<Array>(0));
}
// A negative index does not count from the end here, unlike in take. With three elements, 0 to 2
// are read, while -1 and 3 are reported and the result is left unwritten.
void array_get(const MethodCall &p_call) {
    const Array &self = array(p_call);
    const int64_t index = p_call.int_arg(0);
    if (index < 0 || index >= self.size()) {
        report_out_of_bounds(index, self.size());
        return;
    }
    p_call.result(self.get(index));
}
void array_set(const MethodCall &p_call) {
    Array &self = array(p_call);
    const int64_t index = p_call.int_arg(0);
    if (index < 0 || index >= self.size()) {
        report_out_of_bounds(index, self.size());
        return;
    }
    self.set(index, variant_arg(p_call, 1));
}
void array_push_back(const MethodCall &p_call) {
    array(p_call).push_back(variant_arg(p_call, 0));
}
void array_push_front(const MethodCall &p_call) {
    array(p_call).insert(0, variant_arg(p_call, 0));
}
void array_append_array(const MethodCall &p_call) {
    array(p_call).append_array(p_call.arg<Array>(0));
}
// The size is passed on unchecked, and the bool that Array::resize answers alone decides between
// kOk and kFailed. packed_resize, by contrast, tests for a negative size itself.
void array_resize(const MethodCall &p_call) {
    p_call.int_result(array(p_call).resize(p_call.int_arg(0)) ? kOk : kFailed);
}
void array_insert(const MethodCall &p_call) {
    p_call.int_result(array(p_call).insert(p_call.int_arg(0), variant_arg(p_call, 1)) ? kOk
                                                                                      : kFailed);
}
void array_remove_at(const MethodCall &p_call) {
    Array &self = array(p_call);
    const int64_t index = p_call.int_arg(0);
    if (index < 0 || index >= self.size()) {
        report_out_of_bounds(index, self.size());
        return;
    }
    self.remove_at(index);
}
void array_erase(const MethodCall &p_call) {
    array(p_call).erase(variant_arg(p_call, 0));
}
// front/back/pop_*: the element at p_index (negative counts from the end), NIL when empty.
Variant take(const MethodCall &p_call, int64_t p_index, bool p_remove, const char *p_empty_error) {
    // The four callers differ in just three things: which end they name, whether the element is
    // removed, and whether an empty array is worth an error line.
    Array &self = array(p_call);
    const int64_t size = self.size();
    // With four elements, -1 becomes 3 and -4 becomes 0, while -5 becomes -1 and is caught by the
    // range test below.
    const int64_t index = p_index < 0 ? size + p_index : p_index;
    // An empty array always ends here: index 0 is not below size 0, and -1 stays -1. The answer is
    // NIL, which the callers write as their result, so front, back and the pops set a result even
    // on failure.
    if (index < 0 || index >= size) {
        // Only front and back pass a text. The pop methods pass nullptr, so that popping an empty
        // array quietly gives NIL.
        if (p_empty_error != nullptr) {
            report_error(p_empty_error);
        }
        return Variant();
    }
    // The value is held in a local before the removal, because the element is gone from the array
    // once remove_at has run.
    Variant value = self.get(index);
    if (p_remove) {
        self.remove_at(index);
    }
    return value;
}
void array_front(const MethodCall &p_call) {
    p_call.result(take(p_call, 0, false, "Can't take value from empty array."));
}
void array_back(const MethodCall &p_call) {
    p_call.result(take(p_call, -1, false, "Can't take value from empty array."));
}
void array_pop_back(const MethodCall &p_call) {
    p_call.result(take(p_call, -1, true, nullptr));
}
void array_pop_front(const MethodCall &p_call) {
    p_call.result(take(p_call, 0, true, nullptr));
}
void array_pop_at(const MethodCall &p_call) {
    // The range is tested here although take tests it again, because the two failures differ: this
    // one names the index in an error line and writes no result, whereas take would answer NIL in
    // silence.
    const int64_t index = p_call.int_arg(0);
    const int64_t size = array(p_call).size();
    // The index is resolved as take does it, but only for the test. With three elements, -3 stands
    // for 0 and passes, while -4 gives -1 and is reported as -4, the number the caller used.
    if ((index < 0 ? size + index : index) < 0 || (index < 0 ? size + index : index) >= size) {
        report_out_of_bounds(index, size);
        return;
    }
    // The original index goes on, not the resolved one, since take counts negative ones from the
    // end itself. Nothing changes the array in between, so take's own range test passes.
    p_call.result(take(p_call, index, true, nullptr));
}
void array_find(const MethodCall &p_call) {
    p_call.int_result(array(p_call).find(variant_arg(p_call, 0), p_call.int_arg(1)));
}
void array_has(const MethodCall &p_call) {
    p_call.bool_result(array(p_call).has(variant_arg(p_call, 0)));
}
// Walks the whole array and compares with Variant's operator==, so what counts as equal between
// different types is decided there. An empty array gives 0.
void array_count(const MethodCall &p_call) {
    const Array &self = array(p_call);
    const Variant &value = variant_arg(p_call, 0);
    int64_t count = 0;
    for (int64_t i = 0; i < self.size(); ++i) {
        count += self[i] == value ? 1 : 0;
    }
    p_call.int_result(count);
}
void array_duplicate(const MethodCall &p_call) {
    p_call.result(array(p_call).duplicate(p_call.bool_arg(0)));
}
void array_is_typed(const MethodCall &p_call) {
    p_call.bool_result(array(p_call).is_typed());
}
void array_get_typed_builtin(const MethodCall &p_call) {
    p_call.int_result(array(p_call).get_typed_builtin());
}
void array_get_typed_class_name(const MethodCall &p_call) {
    p_call.result(array(p_call).get_typed_class_name());
}
void array_get_typed_script(const MethodCall &p_call) {
    p_call.result(array(p_call).get_typed_script());
}
void array_make_read_only(const MethodCall &p_call) {
    array(p_call).make_read_only();
}
void array_is_read_only(const MethodCall &p_call) {
    p_call.bool_result(array(p_call).is_read_only());
}

// ---------------------------------------------------------------------------------------------
// Dictionary

Dictionary &dictionary(const MethodCall &p_call) {
    return p_call.self<Dictionary>();
}

void dictionary_size(const MethodCall &p_call) {
    p_call.int_result(dictionary(p_call).size());
}
void dictionary_is_empty(const MethodCall &p_call) {
    p_call.bool_result(dictionary(p_call).is_empty());
}
void dictionary_clear(const MethodCall &p_call) {
    dictionary(p_call).clear();
}
void dictionary_has(const MethodCall &p_call) {
    p_call.bool_result(dictionary(p_call).has(variant_arg(p_call, 0)));
}
void dictionary_erase(const MethodCall &p_call) {
    p_call.bool_result(dictionary(p_call).erase(variant_arg(p_call, 0)));
}
void dictionary_hash(const MethodCall &p_call) {
    p_call.int_result(dictionary(p_call).hash());
}
void dictionary_keys(const MethodCall &p_call) {
    p_call.result(dictionary(p_call).keys());
}
void dictionary_values(const MethodCall &p_call) {
    p_call.result(dictionary(p_call).values());
}
void dictionary_duplicate(const MethodCall &p_call) {
    p_call.result(dictionary(p_call).duplicate(p_call.bool_arg(0)));
}
void dictionary_get(const MethodCall &p_call) {
    p_call.result(dictionary(p_call).get(variant_arg(p_call, 0), variant_arg(p_call, 1)));
}
// The value is stored only when the key is absent, and the result is then read back from the
// dictionary instead of being taken from the argument. For {a: 1}, asking for a with 5 answers 1
// and changes nothing; asking for b with 5 adds b and answers 5. If the pair could not be stored,
// the last read falls back to NIL.
void dictionary_get_or_add(const MethodCall &p_call) {
    Dictionary &self = dictionary(p_call);
    const Variant &key = variant_arg(p_call, 0);
    if (!self.has(key)) {
        self.set(key, variant_arg(p_call, 1));
    }
    p_call.result(self.get(key, Variant()));
}
void dictionary_set(const MethodCall &p_call) {
    p_call.bool_result(dictionary(p_call).set(variant_arg(p_call, 0), variant_arg(p_call, 1)));
}
void dictionary_merge(const MethodCall &p_call) {
    Dictionary &self = dictionary(p_call);
    const Dictionary other = p_call.arg<Dictionary>(0);
    const bool overwrite = p_call.bool_arg(1);
    for (int64_t i = 0; i < other.size(); ++i) {
        // With overwrite on, the key is not looked up at all. Merging {a: 2, b: 3} into {a: 1}
        // gives {a: 1, b: 3} without overwrite and {a: 2, b: 3} with it.
        if (overwrite || !self.has(other.key_at(i))) {
            self.set(other.key_at(i), other.value_at(i));
        }
    }
}
void dictionary_is_typed(const MethodCall &p_call) {
    p_call.bool_result(dictionary(p_call).is_typed());
}
void dictionary_make_read_only(const MethodCall &p_call) {
    dictionary(p_call).make_read_only();
}
void dictionary_is_read_only(const MethodCall &p_call) {
    p_call.bool_result(dictionary(p_call).is_read_only());
}

// ---------------------------------------------------------------------------------------------
// Packed arrays. An element travels in its slot (plain_types.hpp).

template <typename T>
PackedArray<T> &packed(const MethodCall &p_call) {
    return p_call.self<PackedArray<T>>();
}
// The counterpart of element_result. The argument is read as Slot<T> and only then converted,
// because the type an element travels in need not be the type the array stores; reading it
// straight as T could take the wrong bytes.
template <typename T>
T element_arg(const MethodCall &p_call, int p_index) {
    return from_slot<T>(p_call.arg<Slot<T>>(p_index));
}
// Callers name T explicitly, and the cast picks the slot type from it, so that the result is
// written in the form the caller reads back.
template <typename T>
void element_result(const MethodCall &p_call, const T &p_value) {
    p_call.result(static_cast<Slot<T>>(p_value));
}

template <typename T>
void packed_get(const MethodCall &p_call) {
    const PackedArray<T> &self = packed<T>(p_call);
    const int64_t index = p_call.int_arg(0);
    if (index < 0 || index >= self.size()) {
        report_out_of_bounds(index, self.size());
        return;
    }
    element_result<T>(p_call, self[index]);
}
// An index out of range is reported and leaves the array alone. Refused memory is treated
// differently and thrown, since this method has no result through which it could tell the caller.
template <typename T>
void packed_set(const MethodCall &p_call) {
    PackedArray<T> &self = packed<T>(p_call);
    const int64_t index = p_call.int_arg(0);
    if (index < 0 || index >= self.size()) {
        report_out_of_bounds(index, self.size());
        return;
    }
    // The index is already known to be valid at this point, so a false answer is taken as refused
    // memory.
    if (!self.set(index, element_arg<T>(p_call, 1))) {
        throw std::bad_alloc();
    }
}
template <typename T>
void packed_size(const MethodCall &p_call) {
    p_call.int_result(packed<T>(p_call).size());
}
template <typename T>
void packed_is_empty(const MethodCall &p_call) {
    p_call.bool_result(packed<T>(p_call).is_empty());
}
// push_back and append answer as the engine's Vector does: false when the value was added, true
// when memory was refused.
template <typename T>
void packed_push_back(const MethodCall &p_call) {
    const bool added = packed<T>(p_call).push_back(element_arg<T>(p_call, 0));
    // This method has a result, so the failure is reported and answered through it instead of
    // being thrown as in packed_set and packed_append_array.
    if (!added) {
        report_error("Out of memory: the value is not added to the packed array.");
    }
    p_call.bool_result(!added);
}
template <typename T>
void packed_append_array(const MethodCall &p_call) {
    if (!packed<T>(p_call).append_array(p_call.arg<PackedArray<T>>(0))) {
        throw std::bad_alloc();
    }
}
template <typename T>
void packed_remove_at(const MethodCall &p_call) {
    PackedArray<T> &self = packed<T>(p_call);
    const int64_t index = p_call.int_arg(0);
    if (index < 0 || index >= self.size()) {
        report_out_of_bounds(index, self.size());
        return;
    }
    // Even a removal can be refused memory, so its answer is checked like that of the methods that
    // grow the array.
    if (!self.remove_at(index)) {
        throw std::bad_alloc();
    }
}
template <typename T>
void packed_insert(const MethodCall &p_call) {
    PackedArray<T> &self = packed<T>(p_call);
    const int64_t index = p_call.int_arg(0);
    // The index may equal the size, which inserts behind the last element. With three elements, 0
    // to 3 are accepted and 4 is reported against size() + 1 = 4. Negative indices are refused and
    // do not count from the end.
    if (index < 0 || index > self.size()) {
        report_error("Index p_index = " + std::to_string(index) +
                     " is out of bounds (size() + 1 = " + std::to_string(self.size() + 1) + ").");
        p_call.int_result(kInvalidParameter);
        return;
    }
    if (!self.insert(index, element_arg<T>(p_call, 1))) {
        // Both failures set an error code as well as reporting a line, so a caller can tell a
        // wrong index from refused memory by the result alone.
        report_error("Out of memory: the value is not inserted into the packed array.");
        p_call.int_result(kOutOfMemory);
        return;
    }
    p_call.int_result(kOk);
}
template <typename T>
void packed_fill(const MethodCall &p_call) {
    PackedArray<T> &self = packed<T>(p_call);
    // The value is converted and copied before the writable pointer is asked for, so the loop does
    // not depend on where the argument lives.
    const T value = element_arg<T>(p_call, 0);
    T *items = self.ptrw();
    // A null pointer means refused memory only when there are elements to write. For an empty
    // array it is no failure, and the loop below then runs zero times and never touches the
    // pointer.
    if (items == nullptr && !self.is_empty()) {
        throw std::bad_alloc();
    }
    for (int64_t i = 0; i < self.size(); ++i) {
        items[i] = value;
    }
}
template <typename T>
void packed_resize(const MethodCall &p_call) {
    const int64_t size = p_call.int_arg(0);
    // Tested before the array is touched, so a negative size leaves it as it was.
    if (size < 0) {
        report_error("Size of a packed array cannot be negative: " + std::to_string(size) + ".");
        p_call.int_result(kInvalidParameter);
        return;
    }
    PackedArray<T> &self = packed<T>(p_call);
    // Only an array's own elements are cut: a shared block is unshared at its full size first.
    const bool unshared = size == 0 || size >= self.size() || self.ptrw() != nullptr;
    // The conditions above are tried from left to right, and ptrw runs only for a real cut: going
    // from 10 elements to 4 calls it, while going to 0, 10 or 12 does not. If it answers null,
    // resize is not called at all and the array keeps its size; the caller gets kOutOfMemory in
    // either case.
    if (!unshared || !self.resize(size)) {
        report_error("Out of memory: a packed array of " + std::to_string(size) +
                     " elements cannot be allocated.");
        p_call.int_result(kOutOfMemory);
        return;
    }
    p_call.int_result(kOk);
}
template <typename T>
void packed_clear(const MethodCall &p_call) {
    packed<T>(p_call).clear();
}
template <typename T>
void packed_has(const MethodCall &p_call) {
    p_call.bool_result(packed<T>(p_call).has(element_arg<T>(p_call, 0)));
}
template <typename T>
void packed_reverse(const MethodCall &p_call) {
    if (!packed<T>(p_call).reverse()) {
        throw std::bad_alloc();
    }
}
// There is no flag for a deep copy as array_duplicate has, because the elements are numbers,
// strings, vectors or colours and hold no containers of their own.
template <typename T>
void packed_duplicate(const MethodCall &p_call) {
    p_call.result(packed<T>(p_call));
}
// find starts at p_from and finds nothing from a negative start; rfind counts a negative start
// from the end and starts at the last element when the start is outside the array.
template <typename T>
void packed_find(const MethodCall &p_call) {
    const int64_t from = p_call.int_arg(1);
    // A negative start is answered here without even reading the value, so PackedArray::find is
    // only ever given a start of 0 or more.
    p_call.int_result(from < 0 ? -1 : packed<T>(p_call).find(element_arg<T>(p_call, 0), from));
}
template <typename T>
void packed_rfind(const MethodCall &p_call) {
    const PackedArray<T> &self = packed<T>(p_call);
    const T value = element_arg<T>(p_call, 0);
    const int64_t size = self.size();
    int64_t from = p_call.int_arg(1);
    // With five elements, -1 becomes 4 and -2 becomes 3. A start of -7 becomes -2, which the next
    // test treats as outside the array.
    if (from < 0) {
        from += size;
    }
    // With five elements, both -2 (left over from -7) and 9 become 4. For an empty array the start
    // becomes -1, so the loop does not run and the answer is -1.
    if (from < 0 || from >= size) {
        from = size - 1;
    }
    for (int64_t i = from; i >= 0; --i) {
        if (self[i] == value) {
            p_call.int_result(i);
            return;
        }
    }
    p_call.int_result(-1);
}
// The elements from p_begin up to p_end (excluded); both are clamped to the array and a negative
// one counts from the end. An end before the beginning is an error and gives an empty array.
template <typename T>
void packed_slice(const MethodCall &p_call) {
    const PackedArray<T> &self = packed<T>(p_call);
    const int64_t size = self.size();
    // Clamping comes before counting from the end, so each answer lies between 0 and size. With
    // five elements, -2 gives 3, -9 is cut to -5 and gives 0, and 8 is cut to 5, which is a valid
    // end because the end is excluded.
    const auto position = [size](int64_t p_index) {
        const int64_t clamped = p_index < -size ? -size : (p_index > size ? size : p_index);
        return clamped < 0 ? clamped + size : clamped;
    };
    const int64_t begin = position(p_call.int_arg(0));
    const int64_t end = position(p_call.int_arg(1));
    PackedArray<T> result;
    // For example, slice(3, 1) on five elements. The error line is written, but control still
    // reaches the last line, so the caller gets the empty array. An equal begin and end is no
    // error and gives an empty array too.
    if (begin > end) {
        report_error("Condition \"begin > end\" is true. Returning: result");
    } else if (!result.resize(end - begin)) {
        throw std::bad_alloc();
    } else if (end > begin) {
        T *out = result.ptrw();
        // At least one element is to be written in this branch, so null can only mean refused
        // memory here.
        if (out == nullptr) {
            throw std::bad_alloc();
        }
        // Positions are shifted to start at 0: for begin 2 and end 5, elements 2, 3 and 4 go to 0,
        // 1 and 2.
        for (int64_t i = begin; i < end; ++i) {
            out[i - begin] = self[i];
        }
    }
    p_call.result(std::move(result));
}

// The ascending order sort uses: the engine's operator< of the element type, componentwise for the
// vectors and colours. A NaN is placed after every number, so that the order stays a strict weak
// ordering.
template <typename T>
bool sorts_before(const T &p_left, const T &p_right) {
    // Only floating-point elements can be NaN. For the other types the NaN branch is not even
    // compiled, so it needs no isnan that accepts strings or integers.
    if constexpr (std::is_floating_point_v<T>) {
        // A NaN on the left never comes first, not even before another NaN, so two of them count
        // as equal. With plain <, a NaN would be equal to both 1 and 2 although 1 < 2, and
        // std::sort gives no guarantees for such an order.
        if (std::isnan(p_left)) {
            return false;
        }
        return std::isnan(p_right) || p_left < p_right;
    } else {
        return p_left < p_right;
    }
}
// Ends the recursion below: when every pair was a tie, the left value does not come before the
// right one, as a strict order requires. It has to stay above the template, since a call without
// arguments finds only what is declared before it.
bool components_sort_before() {
    return false;
}
// Takes the components as left, right, left, right and uses up one pair per step, so the order of
// the arguments sets the priority. For (1, 2) against (1, 3) the first pair is a tie and 2 before
// 3 decides: true.
template <typename C, typename... Rest>
bool components_sort_before(const C &p_left, const C &p_right, const Rest &...p_rest) {
    if (sorts_before(p_left, p_right)) {
        return true;
    }
    // The reversed test separates "greater" from "tie"; only a tie moves on to the next pair.
    // Going through sorts_before instead of == makes two NaNs a tie as well.
    if (sorts_before(p_right, p_left)) {
        return false;
    }
    return components_sort_before(p_rest...);
}
// This overload and those after it are preferred to the template above for their types. They must
// be declared before packed_sort, whose comparison would otherwise fall back to the type's own
// operator<, without the NaN rule.
bool sorts_before(const values::Vector2 &p_left, const values::Vector2 &p_right) {
    return components_sort_before(p_left.x, p_right.x, p_left.y, p_right.y);
}
bool sorts_before(const values::Vector3 &p_left, const values::Vector3 &p_right) {
    return components_sort_before(p_left.x, p_right.x, p_left.y, p_right.y, p_left.z, p_right.z);
}
bool sorts_before(const values::Vector4 &p_left, const values::Vector4 &p_right) {
    return components_sort_before(p_left.x, p_right.x, p_left.y, p_right.y, p_left.z, p_right.z,
                                  p_left.w, p_right.w);
}
bool sorts_before(const values::Color &p_left, const values::Color &p_right) {
    return components_sort_before(p_left.r, p_right.r, p_left.g, p_right.g, p_left.b, p_right.b,
                                  p_left.a, p_right.a);
}
template <typename T>
void packed_sort(const MethodCall &p_call) {
    PackedArray<T> &self = packed<T>(p_call);
    // Nothing to order, so no writable block is asked for. It also means that a null pointer below
    // can only be a failure.
    if (self.size() < 2) {
        return;
    }
    T *items = self.ptrw();
    if (items == nullptr) {
        throw std::bad_alloc();
    }
    // The sort runs in place and is not stable, so equal elements may change places. The lambda is
    // needed because sorts_before is a set of overloads, which cannot be passed as one comparator.
    std::sort(items, items + self.size(),
              [](const T &p_left, const T &p_right) { return sorts_before(p_left, p_right); });
}
template <typename T>
void packed_count(const MethodCall &p_call) {
    const PackedArray<T> &self = packed<T>(p_call);
    // The value is brought to the element type first, so that both sides of == below have the same
    // type. A NaN equals nothing under ==, so counting NaN in a float array gives 0, although sort
    // treats NaNs as equal.
    const T value = element_arg<T>(p_call, 0);
    int64_t count = 0;
    for (const T &item : self) {
        count += item == value ? 1 : 0;
    }
    p_call.int_result(count);
}

// Each row instantiates method_entry for its body, which turns a function taking a MethodCall into
// a plain pointer of the type the table holds. The comma at the end belongs to the row, so rows
// are listed without separators.
#define ORVANE_ROW(TYPE, NAME, BODY) {GDEXTENSION_VARIANT_TYPE_##TYPE, NAME, &method_entry<&BODY>},
// clang-format off
#define ORVANE_PACKED_ROWS(TYPE, T)                          \
    ORVANE_ROW(TYPE, "get", packed_get<T>)                   \
    ORVANE_ROW(TYPE, "set", packed_set<T>)                   \
    ORVANE_ROW(TYPE, "size", packed_size<T>)                 \
    ORVANE_ROW(TYPE, "is_empty", packed_is_empty<T>)         \
    ORVANE_ROW(TYPE, "push_back", packed_push_back<T>)       \
    ORVANE_ROW(TYPE, "append", packed_push_back<T>)          \
    ORVANE_ROW(TYPE, "append_array", packed_append_array<T>) \
    ORVANE_ROW(TYPE, "remove_at", packed_remove_at<T>)       \
    ORVANE_ROW(TYPE, "insert", packed_insert<T>)             \
    ORVANE_ROW(TYPE, "fill", packed_fill<T>)                 \
    ORVANE_ROW(TYPE, "resize", packed_resize<T>)             \
    ORVANE_ROW(TYPE, "clear", packed_clear<T>)               \
    ORVANE_ROW(TYPE, "has", packed_has<T>)                   \
    ORVANE_ROW(TYPE, "reverse", packed_reverse<T>)           \
    ORVANE_ROW(TYPE, "duplicate", packed_duplicate<T>)       \
    ORVANE_ROW(TYPE, "find", packed_find<T>)                 \
    ORVANE_ROW(TYPE, "rfind", packed_rfind<T>)               \
    ORVANE_ROW(TYPE, "slice", packed_slice<T>)               \
    ORVANE_ROW(TYPE, "sort", packed_sort<T>)                 \
    ORVANE_ROW(TYPE, "count", packed_count<T>)
// clang-format on

const MethodImpl kContainerMethods[] = {
    // clang-format off
    ORVANE_ROW(ARRAY, "size", array_size)
    ORVANE_ROW(ARRAY, "is_empty", array_is_empty)
    ORVANE_ROW(ARRAY, "clear", array_clear)
    ORVANE_ROW(ARRAY, "hash", array_hash)
    ORVANE_ROW(ARRAY, "assign", array_assign)
    ORVANE_ROW(ARRAY, "get", array_get)
    ORVANE_ROW(ARRAY, "set", array_set)
    ORVANE_ROW(ARRAY, "push_back", array_push_back)
    ORVANE_ROW(ARRAY, "append", array_push_back)
    ORVANE_ROW(ARRAY, "push_front", array_push_front)
    ORVANE_ROW(ARRAY, "append_array", array_append_array)
    ORVANE_ROW(ARRAY, "resize", array_resize)
    ORVANE_ROW(ARRAY, "insert", array_insert)
    ORVANE_ROW(ARRAY, "remove_at", array_remove_at)
    ORVANE_ROW(ARRAY, "erase", array_erase)
    ORVANE_ROW(ARRAY, "front", array_front)
    ORVANE_ROW(ARRAY, "back", array_back)
    ORVANE_ROW(ARRAY, "pop_back", array_pop_back)
    ORVANE_ROW(ARRAY, "pop_front", array_pop_front)
    ORVANE_ROW(ARRAY, "pop_at", array_pop_at)
    ORVANE_ROW(ARRAY, "find", array_find)
    ORVANE_ROW(ARRAY, "has", array_has)
    ORVANE_ROW(ARRAY, "count", array_count)
    ORVANE_ROW(ARRAY, "duplicate", array_duplicate)
    ORVANE_ROW(ARRAY, "is_typed", array_is_typed)
    ORVANE_ROW(ARRAY, "get_typed_builtin", array_get_typed_builtin)
    ORVANE_ROW(ARRAY, "get_typed_class_name", array_get_typed_class_name)
    ORVANE_ROW(ARRAY, "get_typed_script", array_get_typed_script)
    ORVANE_ROW(ARRAY, "make_read_only", array_make_read_only)
    ORVANE_ROW(ARRAY, "is_read_only", array_is_read_only)
    ORVANE_ROW(DICTIONARY, "size", dictionary_size)
    ORVANE_ROW(DICTIONARY, "is_empty", dictionary_is_empty)
    ORVANE_ROW(DICTIONARY, "clear", dictionary_clear)
    ORVANE_ROW(DICTIONARY, "has", dictionary_has)
    ORVANE_ROW(DICTIONARY, "erase", dictionary_erase)
    ORVANE_ROW(DICTIONARY, "hash", dictionary_hash)
    ORVANE_ROW(DICTIONARY, "keys", dictionary_keys)
    ORVANE_ROW(DICTIONARY, "values", dictionary_values)
    ORVANE_ROW(DICTIONARY, "duplicate", dictionary_duplicate)
    ORVANE_ROW(DICTIONARY, "get", dictionary_get)
    ORVANE_ROW(DICTIONARY, "get_or_add", dictionary_get_or_add)
    ORVANE_ROW(DICTIONARY, "set", dictionary_set)
    ORVANE_ROW(DICTIONARY, "merge", dictionary_merge)
    ORVANE_ROW(DICTIONARY, "is_typed", dictionary_is_typed)
    ORVANE_ROW(DICTIONARY, "make_read_only", dictionary_make_read_only)
    ORVANE_ROW(DICTIONARY, "is_read_only", dictionary_is_read_only)
    ORVANE_PACKED_ROWS(PACKED_BYTE_ARRAY, uint8_t)
    ORVANE_PACKED_ROWS(PACKED_INT32_ARRAY, int32_t)
    ORVANE_PACKED_ROWS(PACKED_INT64_ARRAY, int64_t)
    ORVANE_PACKED_ROWS(PACKED_FLOAT32_ARRAY, float)
    ORVANE_PACKED_ROWS(PACKED_FLOAT64_ARRAY, double)
    ORVANE_PACKED_ROWS(PACKED_STRING_ARRAY, values::String)
    ORVANE_PACKED_ROWS(PACKED_VECTOR2_ARRAY, values::Vector2)
    ORVANE_PACKED_ROWS(PACKED_VECTOR3_ARRAY, values::Vector3)
    ORVANE_PACKED_ROWS(PACKED_COLOR_ARRAY, values::Color)
    ORVANE_PACKED_ROWS(PACKED_VECTOR4_ARRAY, values::Vector4)
    // clang-format on
};

#undef ORVANE_PACKED_ROWS
#undef ORVANE_ROW

}  // namespace

// The only way into this file from outside; everything else has internal linkage. The answer is a
// view of the static table, not a copy, so it stays valid for as long as the program runs.
MethodImpls container_methods() {
    return method_impls(kContainerMethods);
}

}  // namespace builtins
}  // namespace engine
}  // namespace orvane
