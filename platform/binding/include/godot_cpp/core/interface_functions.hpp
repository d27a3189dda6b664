// The engine's interface functions the layer uses: one entry per function, (name, pointer type).
// GDExtensionBinding::init loads every one of them (print_error first, on its own) and refuses to
// initialise when the engine lacks one; godot.hpp declares a pointer for each.
#pragma once

// Lists the engine functions once, so that code needing something for each of them expands the
// same list with its own X and the expansions cannot drift apart. X is the name of a macro taking
// the entry name and its pointer type; the entries have no separator, so X must supply any
// semicolon or comma itself. The entry name is also the tail of the pointer's name: object_destroy
// is called as internal::gdextension_interface_object_destroy in memdelete. Each line but the last
// must end in a backslash, and a // comment inside the list would swallow the entries after it,
// because lines are joined before comments are removed.
#define ORVANE_BINDING_INTERFACE_FUNCTIONS(X)                                                   \
    X(get_godot_version, GDExtensionInterfaceGetGodotVersion)                                   \
    X(print_warning, GDExtensionInterfacePrintWarning)                                          \
    X(mem_alloc, GDExtensionInterfaceMemAlloc)                                                  \
    X(mem_realloc, GDExtensionInterfaceMemRealloc)                                              \
    X(mem_free, GDExtensionInterfaceMemFree)                                                    \
    X(variant_new_copy, GDExtensionInterfaceVariantNewCopy)                                     \
    X(variant_new_nil, GDExtensionInterfaceVariantNewNil)                                       \
    X(variant_destroy, GDExtensionInterfaceVariantDestroy)                                      \
    X(variant_evaluate, GDExtensionInterfaceVariantEvaluate)                                    \
    X(variant_hash, GDExtensionInterfaceVariantHash)                                            \
    X(variant_booleanize, GDExtensionInterfaceVariantBooleanize)                                \
    X(variant_duplicate, GDExtensionInterfaceVariantDuplicate)                                  \
    X(variant_stringify, GDExtensionInterfaceVariantStringify)                                  \
    X(variant_get_type, GDExtensionInterfaceVariantGetType)                                     \
    X(variant_get_type_name, GDExtensionInterfaceVariantGetTypeName)                            \
    X(variant_can_convert, GDExtensionInterfaceVariantCanConvert)                               \
    X(variant_can_convert_strict, GDExtensionInterfaceVariantCanConvertStrict)                  \
    X(get_variant_from_type_constructor, GDExtensionInterfaceGetVariantFromTypeConstructor)     \
    X(get_variant_to_type_constructor, GDExtensionInterfaceGetVariantToTypeConstructor)         \
    X(variant_get_ptr_operator_evaluator, GDExtensionInterfaceVariantGetPtrOperatorEvaluator)   \
    X(variant_get_ptr_builtin_method, GDExtensionInterfaceVariantGetPtrBuiltinMethod)           \
    X(variant_get_ptr_constructor, GDExtensionInterfaceVariantGetPtrConstructor)                \
    X(variant_get_ptr_destructor, GDExtensionInterfaceVariantGetPtrDestructor)                  \
    X(variant_get_ptr_utility_function, GDExtensionInterfaceVariantGetPtrUtilityFunction)       \
    X(string_new_with_latin1_chars, GDExtensionInterfaceStringNewWithLatin1Chars)               \
    X(string_new_with_utf16_chars, GDExtensionInterfaceStringNewWithUtf16Chars)                 \
    X(string_new_with_utf32_chars, GDExtensionInterfaceStringNewWithUtf32Chars)                 \
    X(string_new_with_wide_chars, GDExtensionInterfaceStringNewWithWideChars)                   \
    X(string_new_with_utf8_chars_and_len2, GDExtensionInterfaceStringNewWithUtf8CharsAndLen2)   \
    X(string_new_with_utf16_chars_and_len2, GDExtensionInterfaceStringNewWithUtf16CharsAndLen2) \
    X(string_to_latin1_chars, GDExtensionInterfaceStringToLatin1Chars)                          \
    X(string_to_utf8_chars, GDExtensionInterfaceStringToUtf8Chars)                              \
    X(string_to_utf16_chars, GDExtensionInterfaceStringToUtf16Chars)                            \
    X(string_to_utf32_chars, GDExtensionInterfaceStringToUtf32Chars)                            \
    X(string_to_wide_chars, GDExtensionInterfaceStringToWideChars)                              \
    X(string_operator_index, GDExtensionInterfaceStringOperatorIndex)                           \
    X(string_operator_index_const, GDExtensionInterfaceStringOperatorIndexConst)                \
    X(string_operator_plus_eq_string, GDExtensionInterfaceStringOperatorPlusEqString)           \
    X(string_operator_plus_eq_char, GDExtensionInterfaceStringOperatorPlusEqChar)               \
    X(string_operator_plus_eq_cstr, GDExtensionInterfaceStringOperatorPlusEqCstr)               \
    X(string_operator_plus_eq_wcstr, GDExtensionInterfaceStringOperatorPlusEqWcstr)             \
    X(string_operator_plus_eq_c32str, GDExtensionInterfaceStringOperatorPlusEqC32str)           \
    X(string_resize, GDExtensionInterfaceStringResize)                                          \
    X(string_name_new_with_latin1_chars, GDExtensionInterfaceStringNameNewWithLatin1Chars)      \
    X(packed_int32_array_operator_index, GDExtensionInterfacePackedInt32ArrayOperatorIndex)     \
    X(packed_int32_array_operator_index_const,                                                  \
      GDExtensionInterfacePackedInt32ArrayOperatorIndexConst)                                   \
    X(packed_string_array_operator_index, GDExtensionInterfacePackedStringArrayOperatorIndex)   \
    X(packed_string_array_operator_index_const,                                                 \
      GDExtensionInterfacePackedStringArrayOperatorIndexConst)                                  \
    X(array_operator_index, GDExtensionInterfaceArrayOperatorIndex)                             \
    X(array_operator_index_const, GDExtensionInterfaceArrayOperatorIndexConst)                  \
    X(array_ref, GDExtensionInterfaceArrayRef)                                                  \
    X(object_method_bind_ptrcall, GDExtensionInterfaceObjectMethodBindPtrcall)                  \
    X(object_destroy, GDExtensionInterfaceObjectDestroy)                                        \
    X(global_get_singleton, GDExtensionInterfaceGlobalGetSingleton)                             \
    X(object_get_instance_binding, GDExtensionInterfaceObjectGetInstanceBinding)                \
    X(object_set_instance_binding, GDExtensionInterfaceObjectSetInstanceBinding)                \
    X(object_free_instance_binding, GDExtensionInterfaceObjectFreeInstanceBinding)              \
    X(object_set_instance, GDExtensionInterfaceObjectSetInstance)                               \
    X(object_get_instance_id, GDExtensionInterfaceObjectGetInstanceId)                          \
    X(classdb_construct_object2, GDExtensionInterfaceClassdbConstructObject2)                   \
    X(classdb_get_method_bind, GDExtensionInterfaceClassdbGetMethodBind)                        \
    X(classdb_get_class_tag, GDExtensionInterfaceClassdbGetClassTag)                            \
    X(classdb_register_extension_class4, GDExtensionInterfaceClassdbRegisterExtensionClass4)    \
    X(classdb_register_extension_class_method,                                                  \
      GDExtensionInterfaceClassdbRegisterExtensionClassMethod)                                  \
    X(classdb_unregister_extension_class, GDExtensionInterfaceClassdbUnregisterExtensionClass)  \
    X(editor_help_load_xml_from_utf8_chars_and_len,                                             \
      GDExtensionsInterfaceEditorHelpLoadXmlFromUtf8CharsAndLen)
