// Engine::get_proc_address: the one table of every interface function of the engine's 4.4
// interface, with its typedef and the group that implements it. A name whose group has no
// function of its own gets a typed "not supported" stub; a name the engine in charge withholds
// gets nullptr; a name outside the table gets nullptr and an error line, as the engine answers.
#include "host.hpp"
#include "interface/groups.hpp"
#include "interface/unsupported.hpp"

#include <gdextension_interface.h>
#include <orvane_engine/engine.hpp>

#include <cstring>
#include <string>

namespace orvane {
namespace engine {
namespace interface {
namespace {

// name, interface typedef, group that implements it (none: no group does)
// clang-format off
#define ORVANE_INTERFACE_FUNCTIONS(X) \
    X(get_godot_version, GDExtensionInterfaceGetGodotVersion, objects) \
    X(mem_alloc, GDExtensionInterfaceMemAlloc, objects) \
    X(mem_realloc, GDExtensionInterfaceMemRealloc, objects) \
    X(mem_free, GDExtensionInterfaceMemFree, objects) \
    X(print_error, GDExtensionInterfacePrintError, objects) \
    X(print_error_with_message, GDExtensionInterfacePrintErrorWithMessage, objects) \
    X(print_warning, GDExtensionInterfacePrintWarning, objects) \
    X(print_warning_with_message, GDExtensionInterfacePrintWarningWithMessage, objects) \
    X(print_script_error, GDExtensionInterfacePrintScriptError, objects) \
    X(print_script_error_with_message, GDExtensionInterfacePrintScriptErrorWithMessage, objects) \
    X(get_native_struct_size, GDExtensionInterfaceGetNativeStructSize, objects) \
    X(variant_new_copy, GDExtensionInterfaceVariantNewCopy, variant) \
    X(variant_new_nil, GDExtensionInterfaceVariantNewNil, variant) \
    X(variant_destroy, GDExtensionInterfaceVariantDestroy, variant) \
    X(variant_call, GDExtensionInterfaceVariantCall, variant) \
    X(variant_call_static, GDExtensionInterfaceVariantCallStatic, builtins) \
    X(variant_evaluate, GDExtensionInterfaceVariantEvaluate, variant) \
    X(variant_set, GDExtensionInterfaceVariantSet, variant) \
    X(variant_set_named, GDExtensionInterfaceVariantSetNamed, variant) \
    X(variant_set_keyed, GDExtensionInterfaceVariantSetKeyed, variant) \
    X(variant_set_indexed, GDExtensionInterfaceVariantSetIndexed, variant) \
    X(variant_get, GDExtensionInterfaceVariantGet, variant) \
    X(variant_get_named, GDExtensionInterfaceVariantGetNamed, variant) \
    X(variant_get_keyed, GDExtensionInterfaceVariantGetKeyed, variant) \
    X(variant_get_indexed, GDExtensionInterfaceVariantGetIndexed, variant) \
    X(variant_iter_init, GDExtensionInterfaceVariantIterInit, variant) \
    X(variant_iter_next, GDExtensionInterfaceVariantIterNext, variant) \
    X(variant_iter_get, GDExtensionInterfaceVariantIterGet, variant) \
    X(variant_hash, GDExtensionInterfaceVariantHash, variant) \
    X(variant_recursive_hash, GDExtensionInterfaceVariantRecursiveHash, variant) \
    X(variant_hash_compare, GDExtensionInterfaceVariantHashCompare, variant) \
    X(variant_booleanize, GDExtensionInterfaceVariantBooleanize, variant) \
    X(variant_duplicate, GDExtensionInterfaceVariantDuplicate, variant) \
    X(variant_stringify, GDExtensionInterfaceVariantStringify, variant) \
    X(variant_get_type, GDExtensionInterfaceVariantGetType, variant) \
    X(variant_has_method, GDExtensionInterfaceVariantHasMethod, variant) \
    X(variant_has_member, GDExtensionInterfaceVariantHasMember, variant) \
    X(variant_has_key, GDExtensionInterfaceVariantHasKey, variant) \
    X(variant_get_object_instance_id, GDExtensionInterfaceVariantGetObjectInstanceId, variant) \
    X(variant_get_type_name, GDExtensionInterfaceVariantGetTypeName, variant) \
    X(variant_can_convert, GDExtensionInterfaceVariantCanConvert, variant) \
    X(variant_can_convert_strict, GDExtensionInterfaceVariantCanConvertStrict, variant) \
    X(get_variant_from_type_constructor, GDExtensionInterfaceGetVariantFromTypeConstructor, variant) \
    X(get_variant_to_type_constructor, GDExtensionInterfaceGetVariantToTypeConstructor, variant) \
    X(variant_get_ptr_internal_getter, GDExtensionInterfaceGetVariantGetInternalPtrFunc, variant) \
    X(variant_get_ptr_operator_evaluator, GDExtensionInterfaceVariantGetPtrOperatorEvaluator, builtins) \
    X(variant_get_ptr_builtin_method, GDExtensionInterfaceVariantGetPtrBuiltinMethod, builtins) \
    X(variant_get_ptr_constructor, GDExtensionInterfaceVariantGetPtrConstructor, builtins) \
    X(variant_get_ptr_destructor, GDExtensionInterfaceVariantGetPtrDestructor, builtins) \
    X(variant_construct, GDExtensionInterfaceVariantConstruct, builtins) \
    X(variant_get_ptr_setter, GDExtensionInterfaceVariantGetPtrSetter, builtins) \
    X(variant_get_ptr_getter, GDExtensionInterfaceVariantGetPtrGetter, builtins) \
    X(variant_get_ptr_indexed_setter, GDExtensionInterfaceVariantGetPtrIndexedSetter, builtins) \
    X(variant_get_ptr_indexed_getter, GDExtensionInterfaceVariantGetPtrIndexedGetter, builtins) \
    X(variant_get_ptr_keyed_setter, GDExtensionInterfaceVariantGetPtrKeyedSetter, builtins) \
    X(variant_get_ptr_keyed_getter, GDExtensionInterfaceVariantGetPtrKeyedGetter, builtins) \
    X(variant_get_ptr_keyed_checker, GDExtensionInterfaceVariantGetPtrKeyedChecker, builtins) \
    X(variant_get_constant_value, GDExtensionInterfaceVariantGetConstantValue, builtins) \
    X(variant_get_ptr_utility_function, GDExtensionInterfaceVariantGetPtrUtilityFunction, builtins) \
    X(string_new_with_latin1_chars, GDExtensionInterfaceStringNewWithLatin1Chars, string) \
    X(string_new_with_utf8_chars, GDExtensionInterfaceStringNewWithUtf8Chars, string) \
    X(string_new_with_utf16_chars, GDExtensionInterfaceStringNewWithUtf16Chars, string) \
    X(string_new_with_utf32_chars, GDExtensionInterfaceStringNewWithUtf32Chars, string) \
    X(string_new_with_wide_chars, GDExtensionInterfaceStringNewWithWideChars, string) \
    X(string_new_with_latin1_chars_and_len, GDExtensionInterfaceStringNewWithLatin1CharsAndLen, string) \
    X(string_new_with_utf8_chars_and_len, GDExtensionInterfaceStringNewWithUtf8CharsAndLen, string) \
    X(string_new_with_utf8_chars_and_len2, GDExtensionInterfaceStringNewWithUtf8CharsAndLen2, string) \
    X(string_new_with_utf16_chars_and_len, GDExtensionInterfaceStringNewWithUtf16CharsAndLen, string) \
    X(string_new_with_utf16_chars_and_len2, GDExtensionInterfaceStringNewWithUtf16CharsAndLen2, string) \
    X(string_new_with_utf32_chars_and_len, GDExtensionInterfaceStringNewWithUtf32CharsAndLen, string) \
    X(string_new_with_wide_chars_and_len, GDExtensionInterfaceStringNewWithWideCharsAndLen, string) \
    X(string_to_latin1_chars, GDExtensionInterfaceStringToLatin1Chars, string) \
    X(string_to_utf8_chars, GDExtensionInterfaceStringToUtf8Chars, string) \
    X(string_to_utf16_chars, GDExtensionInterfaceStringToUtf16Chars, string) \
    X(string_to_utf32_chars, GDExtensionInterfaceStringToUtf32Chars, string) \
    X(string_to_wide_chars, GDExtensionInterfaceStringToWideChars, string) \
    X(string_operator_index, GDExtensionInterfaceStringOperatorIndex, string) \
    X(string_operator_index_const, GDExtensionInterfaceStringOperatorIndexConst, string) \
    X(string_operator_plus_eq_string, GDExtensionInterfaceStringOperatorPlusEqString, string) \
    X(string_operator_plus_eq_char, GDExtensionInterfaceStringOperatorPlusEqChar, string) \
    X(string_operator_plus_eq_cstr, GDExtensionInterfaceStringOperatorPlusEqCstr, string) \
    X(string_operator_plus_eq_wcstr, GDExtensionInterfaceStringOperatorPlusEqWcstr, string) \
    X(string_operator_plus_eq_c32str, GDExtensionInterfaceStringOperatorPlusEqC32str, string) \
    X(string_resize, GDExtensionInterfaceStringResize, string) \
    X(string_name_new_with_latin1_chars, GDExtensionInterfaceStringNameNewWithLatin1Chars, string) \
    X(string_name_new_with_utf8_chars, GDExtensionInterfaceStringNameNewWithUtf8Chars, string) \
    X(string_name_new_with_utf8_chars_and_len, GDExtensionInterfaceStringNameNewWithUtf8CharsAndLen, string) \
    X(xml_parser_open_buffer, GDExtensionInterfaceXmlParserOpenBuffer, none) \
    X(file_access_store_buffer, GDExtensionInterfaceFileAccessStoreBuffer, none) \
    X(file_access_get_buffer, GDExtensionInterfaceFileAccessGetBuffer, none) \
    X(image_ptrw, GDExtensionInterfaceImagePtrw, none) \
    X(image_ptr, GDExtensionInterfaceImagePtr, none) \
    X(worker_thread_pool_add_native_group_task, GDExtensionInterfaceWorkerThreadPoolAddNativeGroupTask, none) \
    X(worker_thread_pool_add_native_task, GDExtensionInterfaceWorkerThreadPoolAddNativeTask, none) \
    X(packed_byte_array_operator_index, GDExtensionInterfacePackedByteArrayOperatorIndex, container) \
    X(packed_byte_array_operator_index_const, GDExtensionInterfacePackedByteArrayOperatorIndexConst, container) \
    X(packed_float32_array_operator_index, GDExtensionInterfacePackedFloat32ArrayOperatorIndex, container) \
    X(packed_float32_array_operator_index_const, GDExtensionInterfacePackedFloat32ArrayOperatorIndexConst, container) \
    X(packed_float64_array_operator_index, GDExtensionInterfacePackedFloat64ArrayOperatorIndex, container) \
    X(packed_float64_array_operator_index_const, GDExtensionInterfacePackedFloat64ArrayOperatorIndexConst, container) \
    X(packed_int32_array_operator_index, GDExtensionInterfacePackedInt32ArrayOperatorIndex, container) \
    X(packed_int32_array_operator_index_const, GDExtensionInterfacePackedInt32ArrayOperatorIndexConst, container) \
    X(packed_int64_array_operator_index, GDExtensionInterfacePackedInt64ArrayOperatorIndex, container) \
    X(packed_int64_array_operator_index_const, GDExtensionInterfacePackedInt64ArrayOperatorIndexConst, container) \
    X(packed_string_array_operator_index, GDExtensionInterfacePackedStringArrayOperatorIndex, container) \
    X(packed_string_array_operator_index_const, GDExtensionInterfacePackedStringArrayOperatorIndexConst, container) \
    X(packed_vector2_array_operator_index, GDExtensionInterfacePackedVector2ArrayOperatorIndex, container) \
    X(packed_vector2_array_operator_index_const, GDExtensionInterfacePackedVector2ArrayOperatorIndexConst, container) \
    X(packed_vector3_array_operator_index, GDExtensionInterfacePackedVector3ArrayOperatorIndex, container) \
    X(packed_vector3_array_operator_index_const, GDExtensionInterfacePackedVector3ArrayOperatorIndexConst, container) \
    X(packed_vector4_array_operator_index, GDExtensionInterfacePackedVector4ArrayOperatorIndex, container) \
    X(packed_vector4_array_operator_index_const, GDExtensionInterfacePackedVector4ArrayOperatorIndexConst, container) \
    X(packed_color_array_operator_index, GDExtensionInterfacePackedColorArrayOperatorIndex, container) \
    X(packed_color_array_operator_index_const, GDExtensionInterfacePackedColorArrayOperatorIndexConst, container) \
    X(array_operator_index, GDExtensionInterfaceArrayOperatorIndex, container) \
    X(array_operator_index_const, GDExtensionInterfaceArrayOperatorIndexConst, container) \
    X(array_ref, GDExtensionInterfaceArrayRef, container) \
    X(array_set_typed, GDExtensionInterfaceArraySetTyped, container) \
    X(dictionary_operator_index, GDExtensionInterfaceDictionaryOperatorIndex, container) \
    X(dictionary_operator_index_const, GDExtensionInterfaceDictionaryOperatorIndexConst, container) \
    X(dictionary_set_typed, GDExtensionInterfaceDictionarySetTyped, container) \
    X(object_method_bind_call, GDExtensionInterfaceObjectMethodBindCall, objects) \
    X(object_method_bind_ptrcall, GDExtensionInterfaceObjectMethodBindPtrcall, objects) \
    X(object_destroy, GDExtensionInterfaceObjectDestroy, objects) \
    X(global_get_singleton, GDExtensionInterfaceGlobalGetSingleton, objects) \
    X(object_get_instance_binding, GDExtensionInterfaceObjectGetInstanceBinding, objects) \
    X(object_set_instance_binding, GDExtensionInterfaceObjectSetInstanceBinding, objects) \
    X(object_free_instance_binding, GDExtensionInterfaceObjectFreeInstanceBinding, objects) \
    X(object_set_instance, GDExtensionInterfaceObjectSetInstance, objects) \
    X(object_get_class_name, GDExtensionInterfaceObjectGetClassName, objects) \
    X(object_cast_to, GDExtensionInterfaceObjectCastTo, objects) \
    X(object_get_instance_from_id, GDExtensionInterfaceObjectGetInstanceFromId, objects) \
    X(object_get_instance_id, GDExtensionInterfaceObjectGetInstanceId, objects) \
    X(object_has_script_method, GDExtensionInterfaceObjectHasScriptMethod, objects) \
    X(object_call_script_method, GDExtensionInterfaceObjectCallScriptMethod, objects) \
    X(ref_get_object, GDExtensionInterfaceRefGetObject, objects) \
    X(ref_set_object, GDExtensionInterfaceRefSetObject, objects) \
    X(script_instance_create, GDExtensionInterfaceScriptInstanceCreate, none) \
    X(script_instance_create2, GDExtensionInterfaceScriptInstanceCreate2, none) \
    X(script_instance_create3, GDExtensionInterfaceScriptInstanceCreate3, none) \
    X(placeholder_script_instance_create, GDExtensionInterfacePlaceHolderScriptInstanceCreate, none) \
    X(placeholder_script_instance_update, GDExtensionInterfacePlaceHolderScriptInstanceUpdate, none) \
    X(object_get_script_instance, GDExtensionInterfaceObjectGetScriptInstance, objects) \
    X(callable_custom_create, GDExtensionInterfaceCallableCustomCreate, objects) \
    X(callable_custom_create2, GDExtensionInterfaceCallableCustomCreate2, objects) \
    X(callable_custom_get_userdata, GDExtensionInterfaceCallableCustomGetUserData, objects) \
    X(classdb_construct_object, GDExtensionInterfaceClassdbConstructObject, objects) \
    X(classdb_construct_object2, GDExtensionInterfaceClassdbConstructObject2, objects) \
    X(classdb_get_method_bind, GDExtensionInterfaceClassdbGetMethodBind, objects) \
    X(classdb_get_class_tag, GDExtensionInterfaceClassdbGetClassTag, objects) \
    X(classdb_register_extension_class, GDExtensionInterfaceClassdbRegisterExtensionClass, objects) \
    X(classdb_register_extension_class2, GDExtensionInterfaceClassdbRegisterExtensionClass2, objects) \
    X(classdb_register_extension_class3, GDExtensionInterfaceClassdbRegisterExtensionClass3, objects) \
    X(classdb_register_extension_class4, GDExtensionInterfaceClassdbRegisterExtensionClass4, objects) \
    X(classdb_register_extension_class_method, GDExtensionInterfaceClassdbRegisterExtensionClassMethod, objects) \
    X(classdb_register_extension_class_virtual_method, GDExtensionInterfaceClassdbRegisterExtensionClassVirtualMethod, objects) \
    X(classdb_register_extension_class_integer_constant, GDExtensionInterfaceClassdbRegisterExtensionClassIntegerConstant, objects) \
    X(classdb_register_extension_class_property, GDExtensionInterfaceClassdbRegisterExtensionClassProperty, objects) \
    X(classdb_register_extension_class_property_indexed, GDExtensionInterfaceClassdbRegisterExtensionClassPropertyIndexed, objects) \
    X(classdb_register_extension_class_property_group, GDExtensionInterfaceClassdbRegisterExtensionClassPropertyGroup, objects) \
    X(classdb_register_extension_class_property_subgroup, GDExtensionInterfaceClassdbRegisterExtensionClassPropertySubgroup, objects) \
    X(classdb_register_extension_class_signal, GDExtensionInterfaceClassdbRegisterExtensionClassSignal, objects) \
    X(classdb_unregister_extension_class, GDExtensionInterfaceClassdbUnregisterExtensionClass, objects) \
    X(get_library_path, GDExtensionInterfaceGetLibraryPath, objects) \
    X(editor_add_plugin, GDExtensionInterfaceEditorAddPlugin, objects) \
    X(editor_remove_plugin, GDExtensionInterfaceEditorRemovePlugin, objects) \
    X(editor_help_load_xml_from_utf8_chars, GDExtensionsInterfaceEditorHelpLoadXmlFromUtf8Chars, objects) \
    X(editor_help_load_xml_from_utf8_chars_and_len, GDExtensionsInterfaceEditorHelpLoadXmlFromUtf8CharsAndLen, objects)
// clang-format on

enum class Group { objects, builtins, variant, string, container, none };

GDExtensionInterfaceFunctionPtr lookup_none(const char *) {
    return nullptr;
}

// Asks exactly one group, the one the row names, and does not try the others when that group
// answers nullptr. A function moved from one group to another therefore needs its table row
// changed too; otherwise the lookup goes to the old group, finds nothing there and the extension
// is handed the "not supported" stub although a real function exists.
GDExtensionInterfaceFunctionPtr lookup_in(Group p_group, const char *p_name) {
    // The switch has no default case, so a compiler that warns about unhandled enumerators can
    // point here when a group is added to the enum without a lookup of its own.
    switch (p_group) {
        case Group::objects:
            return lookup_objects(p_name);
        // The group column decides, not the name's prefix: variant_call_static and
        // variant_construct are answered here, while variant_call goes to lookup_variant.
        case Group::builtins:
            return lookup_builtins(p_name);
        case Group::variant:
            return lookup_variant(p_name);
        case Group::string:
            return lookup_string(p_name);
        case Group::container:
            return lookup_container(p_name);
        case Group::none:
            return lookup_none(p_name);
    }
    // Reached only if p_group holds a value that is none of the enumerators; the answer is then
    // the same as for a name the group does not implement.
    return nullptr;
}

// One type per name, so that each stub knows the name it reports.
namespace names {
// Turns a row into an empty struct that carries the row's name as text, because a string literal
// cannot itself be a template argument while a type can. For mem_alloc it makes names::mem_alloc
// with name equal to "mem_alloc". The typedef and group columns are accepted but unused here. The
// nested namespace keeps these many type names apart from functions and types of the same spelling
// in the enclosing scope.
#define ORVANE_NAME_TYPE(m_name, m_type, m_group)    \
    struct m_name {                                  \
        static constexpr const char *name = #m_name; \
    };
// Expanding the whole list here also guards it against duplicates: a name listed twice would
// define its struct twice in the same namespace and stop the build, so find_row can return the
// first match without wondering about a second.
ORVANE_INTERFACE_FUNCTIONS(ORVANE_NAME_TYPE)
#undef ORVANE_NAME_TYPE
}  // namespace names

// What the table keeps for a name at run time. The interface typedef is not stored, since a type
// has no run-time value; it survives only inside the stub's template instantiation, which is how
// the stub gets the signature the caller will use.
struct Row {
    // Points to a string literal, so it is never null and lives as long as the program; find_row
    // passes it to strcmp without a check.
    const char *name;
    // The single group that lookup_in asks for this name; Group::none means that the lookup gives
    // nullptr and the stub is used.
    Group group;
    // Not the stub itself but a function that takes no arguments and returns the stub as a generic
    // interface pointer. It has to be called to get the pointer to hand out; giving this address
    // to an extension would make it call a function of the wrong signature.
    GDExtensionInterfaceFunctionPtr (*stub)();
};

// Builds one Row from one line of the list. The group column is pasted after Group::, so a
// misspelled group does not compile. For example, the image_ptr line becomes {"image_ptr",
// Group::none, &unsupported_function<GDExtensionInterfaceImagePtr, names::image_ptr>}. The
// trailing comma is part of the macro because the list separates its entries with nothing but
// spaces.
#define ORVANE_ROW(m_name, m_type, m_group) \
    {#m_name, Group::m_group, &unsupported_function<m_type, names::m_name>},
// Being constexpr, the array is filled in at compile time and never changes, so lookups need no
// set-up call and no lock, and they work even while other static objects are still being
// constructed. Names and stubs come from the same list entry and so cannot drift apart.
constexpr Row kRows[] = {ORVANE_INTERFACE_FUNCTIONS(ORVANE_ROW)};
#undef ORVANE_ROW

// Linear search by exact, case-sensitive comparison; "Mem_Alloc" does not match "mem_alloc".
// p_name must not be null, since strcmp would read through it; both callers test for null first.
// The returned pointer refers to the static table, so it stays valid and nobody frees it. The cost
// grows with the table's length, which suits callers that fetch a function once and keep the
// pointer.
const Row *find_row(const char *p_name) {
    for (const Row &row : kRows) {
        if (std::strcmp(row.name, p_name) == 0) {
            return &row;
        }
    }
    // Here nullptr means that the interface has no such name at all. That differs from a known
    // name without an implementation, which has a row and is told apart only later by lookup_in.
    return nullptr;
}

}  // namespace

// The quiet counterpart of Engine::get_proc_address for the host's own use. It shares the table
// and the group lookup, but does not consult is_withheld, writes no error line for a null or
// unknown name and never hands out a stub, so a caller can test the result for nullptr to learn
// whether a real function exists.
GDExtensionInterfaceFunctionPtr find_host_function(const char *p_name) {
    // The lambda spells out its return type because its returns differ: a plain nullptr has type
    // std::nullptr_t, the last one is a function pointer, and deduction would reject the mix.
    return guarded("find_host_function", [&]() -> GDExtensionInterfaceFunctionPtr {
        // This test has to come before find_row, which compares the name without looking for null.
        if (p_name == nullptr) {
            return nullptr;
        }
        const Row *row = find_row(p_name);
        // Traced for three names: "mem_alloc" has a row in objects, so lookup_objects answers;
        // "image_ptr" has a row in none, so the result is nullptr; "no_such_name" has no row, so
        // no group is asked and the result is nullptr as well. The caller cannot tell the last two
        // apart.
        return row == nullptr ? nullptr : lookup_in(row->group, p_name);
    });
}

}  // namespace interface

// godot-cpp reads the first eight bytes at this function's address as two uint32_t (to tell the
// 4.0 interface structure from a function), so the code starts on a 16-byte boundary even in
// builds that do not align functions.
__attribute__((aligned(16))) GDExtensionInterfaceFunctionPtr Engine::get_proc_address(
    const char *p_function_name) {
    // The order of the steps inside matters: null, then unknown name, then withheld, then the
    // group's function, then the stub. Each step relies on the ones before it, and moving one
    // changes what an extension sees for some names. The work runs inside guarded because building
    // the error text allocates and may throw, and the caller on the other side is reached through
    // a C interface.
    return guarded("get_proc_address", [&]() -> GDExtensionInterfaceFunctionPtr {
        if (p_function_name == nullptr) {
            report_error("get_proc_address: no function name given.");
            return nullptr;
        }
        // Row and find_row live in the unnamed namespace inside interface, which is visible here
        // because this function is in the same source file; it is defined outside interface since
        // it is a member of Engine.
        const interface::Row *row = interface::find_row(p_function_name);
        // An unknown name is reported before the withheld test, so an error line means that the
        // name is not in the table, while a withheld name is refused without a line from this
        // function.
        if (row == nullptr) {
            report_error(std::string("get_proc_address: there is no interface function named '") +
                         p_function_name + "'.");
            return nullptr;
        }
        // Tested before the group is asked and before the stub is chosen, so withholding covers
        // both kinds of name: one the host implements and one it would only answer with a stub.
        // Either way the extension gets nullptr, as if the interface did not offer the function.
        // Placing this after the group lookup would let implemented functions through.
        if (is_withheld(p_function_name)) {
            return nullptr;
        }
        // The pointer is declared in the condition, so the branch is taken only for a non-null
        // answer and the name is not visible after it. For "string_resize" the row says string,
        // lookup_string finds the entry and its function is returned here.
        if (GDExtensionInterfaceFunctionPtr function =
                interface::lookup_in(row->group, p_function_name)) {
            return function;
        }
        // The name is known and not withheld, but its group has nothing for it. The stub is
        // returned instead of nullptr so that an extension which fetches its pointers up front,
        // and calls them without testing, still holds something callable with the right signature.
        // For "image_ptr" this calls unsupported_function for that typedef and name and returns
        // the pointer it gives.
        return row->stub();
    });
}

}  // namespace engine
}  // namespace orvane
