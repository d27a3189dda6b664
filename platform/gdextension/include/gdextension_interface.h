/* The C interface between the engine and an extension library (GDExtension, Godot 4.4).
 *
 * Every type, enum, struct and interface-function signature of the engine's 4.4 interface, with the
 * engine's names, values and layouts, so that a library built against the engine's own header and
 * one built against this header agree byte for byte. An interface function is fetched through
 * GDExtensionInterfaceGetProcAddress under the name in the short comment before its typedef.
 */
#ifndef GDEXTENSION_INTERFACE_H
#define GDEXTENSION_INTERFACE_H

#include <stddef.h>
#include <stdint.h>

#ifndef __cplusplus
typedef uint32_t char32_t;
typedef uint16_t char16_t;
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ==== Variant types and opaque handles ==== */

typedef enum {
    GDEXTENSION_VARIANT_TYPE_NIL,

    GDEXTENSION_VARIANT_TYPE_BOOL,
    GDEXTENSION_VARIANT_TYPE_INT,
    GDEXTENSION_VARIANT_TYPE_FLOAT,
    GDEXTENSION_VARIANT_TYPE_STRING,

    GDEXTENSION_VARIANT_TYPE_VECTOR2,
    GDEXTENSION_VARIANT_TYPE_VECTOR2I,
    GDEXTENSION_VARIANT_TYPE_RECT2,
    GDEXTENSION_VARIANT_TYPE_RECT2I,
    GDEXTENSION_VARIANT_TYPE_VECTOR3,
    GDEXTENSION_VARIANT_TYPE_VECTOR3I,
    GDEXTENSION_VARIANT_TYPE_TRANSFORM2D,
    GDEXTENSION_VARIANT_TYPE_VECTOR4,
    GDEXTENSION_VARIANT_TYPE_VECTOR4I,
    GDEXTENSION_VARIANT_TYPE_PLANE,
    GDEXTENSION_VARIANT_TYPE_QUATERNION,
    GDEXTENSION_VARIANT_TYPE_AABB,
    GDEXTENSION_VARIANT_TYPE_BASIS,
    GDEXTENSION_VARIANT_TYPE_TRANSFORM3D,
    GDEXTENSION_VARIANT_TYPE_PROJECTION,

    GDEXTENSION_VARIANT_TYPE_COLOR,
    GDEXTENSION_VARIANT_TYPE_STRING_NAME,
    GDEXTENSION_VARIANT_TYPE_NODE_PATH,
    GDEXTENSION_VARIANT_TYPE_RID,
    GDEXTENSION_VARIANT_TYPE_OBJECT,
    GDEXTENSION_VARIANT_TYPE_CALLABLE,
    GDEXTENSION_VARIANT_TYPE_SIGNAL,
    GDEXTENSION_VARIANT_TYPE_DICTIONARY,
    GDEXTENSION_VARIANT_TYPE_ARRAY,

    GDEXTENSION_VARIANT_TYPE_PACKED_BYTE_ARRAY,
    GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY,
    GDEXTENSION_VARIANT_TYPE_PACKED_INT64_ARRAY,
    GDEXTENSION_VARIANT_TYPE_PACKED_FLOAT32_ARRAY,
    GDEXTENSION_VARIANT_TYPE_PACKED_FLOAT64_ARRAY,
    GDEXTENSION_VARIANT_TYPE_PACKED_STRING_ARRAY,
    GDEXTENSION_VARIANT_TYPE_PACKED_VECTOR2_ARRAY,
    GDEXTENSION_VARIANT_TYPE_PACKED_VECTOR3_ARRAY,
    GDEXTENSION_VARIANT_TYPE_PACKED_COLOR_ARRAY,
    GDEXTENSION_VARIANT_TYPE_PACKED_VECTOR4_ARRAY,

    GDEXTENSION_VARIANT_TYPE_VARIANT_MAX
} GDExtensionVariantType;

typedef enum {
    GDEXTENSION_VARIANT_OP_EQUAL,
    GDEXTENSION_VARIANT_OP_NOT_EQUAL,
    GDEXTENSION_VARIANT_OP_LESS,
    GDEXTENSION_VARIANT_OP_LESS_EQUAL,
    GDEXTENSION_VARIANT_OP_GREATER,
    GDEXTENSION_VARIANT_OP_GREATER_EQUAL,

    GDEXTENSION_VARIANT_OP_ADD,
    GDEXTENSION_VARIANT_OP_SUBTRACT,
    GDEXTENSION_VARIANT_OP_MULTIPLY,
    GDEXTENSION_VARIANT_OP_DIVIDE,
    GDEXTENSION_VARIANT_OP_NEGATE,
    GDEXTENSION_VARIANT_OP_POSITIVE,
    GDEXTENSION_VARIANT_OP_MODULE,
    GDEXTENSION_VARIANT_OP_POWER,

    GDEXTENSION_VARIANT_OP_SHIFT_LEFT,
    GDEXTENSION_VARIANT_OP_SHIFT_RIGHT,
    GDEXTENSION_VARIANT_OP_BIT_AND,
    GDEXTENSION_VARIANT_OP_BIT_OR,
    GDEXTENSION_VARIANT_OP_BIT_XOR,
    GDEXTENSION_VARIANT_OP_BIT_NEGATE,

    GDEXTENSION_VARIANT_OP_AND,
    GDEXTENSION_VARIANT_OP_OR,
    GDEXTENSION_VARIANT_OP_XOR,
    GDEXTENSION_VARIANT_OP_NOT,

    GDEXTENSION_VARIANT_OP_IN,
    GDEXTENSION_VARIANT_OP_MAX

} GDExtensionVariantOperator;

typedef void *GDExtensionVariantPtr;
typedef const void *GDExtensionConstVariantPtr;
typedef void *GDExtensionUninitializedVariantPtr;
typedef void *GDExtensionStringNamePtr;
typedef const void *GDExtensionConstStringNamePtr;
typedef void *GDExtensionUninitializedStringNamePtr;
typedef void *GDExtensionStringPtr;
typedef const void *GDExtensionConstStringPtr;
typedef void *GDExtensionUninitializedStringPtr;
typedef void *GDExtensionObjectPtr;
typedef const void *GDExtensionConstObjectPtr;
typedef void *GDExtensionUninitializedObjectPtr;
typedef void *GDExtensionTypePtr;
typedef const void *GDExtensionConstTypePtr;
typedef void *GDExtensionUninitializedTypePtr;
typedef const void *GDExtensionMethodBindPtr;
typedef int64_t GDExtensionInt;
typedef uint8_t GDExtensionBool;
typedef uint64_t GDObjectInstanceID;
typedef void *GDExtensionRefPtr;
typedef const void *GDExtensionConstRefPtr;

/* ==== Calling, operators and the typed pointer functions of builtin types ==== */

typedef enum {
    GDEXTENSION_CALL_OK,
    GDEXTENSION_CALL_ERROR_INVALID_METHOD,
    GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT,
    GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS,
    GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS,
    GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL,
    GDEXTENSION_CALL_ERROR_METHOD_NOT_CONST,
} GDExtensionCallErrorType;

typedef struct {
    GDExtensionCallErrorType error;
    int32_t argument;
    int32_t expected;
} GDExtensionCallError;

typedef void (*GDExtensionVariantFromTypeConstructorFunc)(GDExtensionUninitializedVariantPtr,
                                                          GDExtensionTypePtr);
typedef void (*GDExtensionTypeFromVariantConstructorFunc)(GDExtensionUninitializedTypePtr,
                                                          GDExtensionVariantPtr);
typedef void *(*GDExtensionVariantGetInternalPtrFunc)(GDExtensionVariantPtr);
typedef void (*GDExtensionPtrOperatorEvaluator)(GDExtensionConstTypePtr p_left,
                                                GDExtensionConstTypePtr p_right,
                                                GDExtensionTypePtr r_result);
typedef void (*GDExtensionPtrBuiltInMethod)(GDExtensionTypePtr p_base,
                                            const GDExtensionConstTypePtr *p_args,
                                            GDExtensionTypePtr r_return, int p_argument_count);
typedef void (*GDExtensionPtrConstructor)(GDExtensionUninitializedTypePtr p_base,
                                          const GDExtensionConstTypePtr *p_args);
typedef void (*GDExtensionPtrDestructor)(GDExtensionTypePtr p_base);
typedef void (*GDExtensionPtrSetter)(GDExtensionTypePtr p_base, GDExtensionConstTypePtr p_value);
typedef void (*GDExtensionPtrGetter)(GDExtensionConstTypePtr p_base, GDExtensionTypePtr r_value);
typedef void (*GDExtensionPtrIndexedSetter)(GDExtensionTypePtr p_base, GDExtensionInt p_index,
                                            GDExtensionConstTypePtr p_value);
typedef void (*GDExtensionPtrIndexedGetter)(GDExtensionConstTypePtr p_base, GDExtensionInt p_index,
                                            GDExtensionTypePtr r_value);
typedef void (*GDExtensionPtrKeyedSetter)(GDExtensionTypePtr p_base, GDExtensionConstTypePtr p_key,
                                          GDExtensionConstTypePtr p_value);
typedef void (*GDExtensionPtrKeyedGetter)(GDExtensionConstTypePtr p_base,
                                          GDExtensionConstTypePtr p_key,
                                          GDExtensionTypePtr r_value);
typedef uint32_t (*GDExtensionPtrKeyedChecker)(GDExtensionConstVariantPtr p_base,
                                               GDExtensionConstVariantPtr p_key);
typedef void (*GDExtensionPtrUtilityFunction)(GDExtensionTypePtr r_return,
                                              const GDExtensionConstTypePtr *p_args,
                                              int p_argument_count);

typedef GDExtensionObjectPtr (*GDExtensionClassConstructor)();

typedef void *(*GDExtensionInstanceBindingCreateCallback)(void *p_token, void *p_instance);
typedef void (*GDExtensionInstanceBindingFreeCallback)(void *p_token, void *p_instance,
                                                       void *p_binding);
typedef GDExtensionBool (*GDExtensionInstanceBindingReferenceCallback)(void *p_token,
                                                                       void *p_binding,
                                                                       GDExtensionBool p_reference);

typedef struct {
    GDExtensionInstanceBindingCreateCallback create_callback;
    GDExtensionInstanceBindingFreeCallback free_callback;
    GDExtensionInstanceBindingReferenceCallback reference_callback;
} GDExtensionInstanceBindingCallbacks;

/* ==== Extension classes ==== */

typedef void *GDExtensionClassInstancePtr;

typedef GDExtensionBool (*GDExtensionClassSet)(GDExtensionClassInstancePtr p_instance,
                                               GDExtensionConstStringNamePtr p_name,
                                               GDExtensionConstVariantPtr p_value);
typedef GDExtensionBool (*GDExtensionClassGet)(GDExtensionClassInstancePtr p_instance,
                                               GDExtensionConstStringNamePtr p_name,
                                               GDExtensionVariantPtr r_ret);
typedef uint64_t (*GDExtensionClassGetRID)(GDExtensionClassInstancePtr p_instance);

typedef struct {
    GDExtensionVariantType type;
    GDExtensionStringNamePtr name;
    GDExtensionStringNamePtr class_name;
    uint32_t hint;
    GDExtensionStringPtr hint_string;
    uint32_t usage;
} GDExtensionPropertyInfo;

typedef struct {
    GDExtensionStringNamePtr name;
    GDExtensionPropertyInfo return_value;
    uint32_t flags;
    int32_t id;

    uint32_t argument_count;
    GDExtensionPropertyInfo *arguments;

    uint32_t default_argument_count;
    GDExtensionVariantPtr *default_arguments;
} GDExtensionMethodInfo;

typedef const GDExtensionPropertyInfo *(*GDExtensionClassGetPropertyList)(
    GDExtensionClassInstancePtr p_instance, uint32_t *r_count);
typedef void (*GDExtensionClassFreePropertyList)(GDExtensionClassInstancePtr p_instance,
                                                 const GDExtensionPropertyInfo *p_list);
typedef void (*GDExtensionClassFreePropertyList2)(GDExtensionClassInstancePtr p_instance,
                                                  const GDExtensionPropertyInfo *p_list,
                                                  uint32_t p_count);
typedef GDExtensionBool (*GDExtensionClassPropertyCanRevert)(GDExtensionClassInstancePtr p_instance,
                                                             GDExtensionConstStringNamePtr p_name);
typedef GDExtensionBool (*GDExtensionClassPropertyGetRevert)(GDExtensionClassInstancePtr p_instance,
                                                             GDExtensionConstStringNamePtr p_name,
                                                             GDExtensionVariantPtr r_ret);
typedef GDExtensionBool (*GDExtensionClassValidateProperty)(GDExtensionClassInstancePtr p_instance,
                                                            GDExtensionPropertyInfo *p_property);
typedef void (*GDExtensionClassNotification)(GDExtensionClassInstancePtr p_instance,
                                             int32_t p_what); /* deprecated */
typedef void (*GDExtensionClassNotification2)(GDExtensionClassInstancePtr p_instance,
                                              int32_t p_what, GDExtensionBool p_reversed);
typedef void (*GDExtensionClassToString)(GDExtensionClassInstancePtr p_instance,
                                         GDExtensionBool *r_is_valid, GDExtensionStringPtr p_out);
typedef void (*GDExtensionClassReference)(GDExtensionClassInstancePtr p_instance);
typedef void (*GDExtensionClassUnreference)(GDExtensionClassInstancePtr p_instance);
typedef void (*GDExtensionClassCallVirtual)(GDExtensionClassInstancePtr p_instance,
                                            const GDExtensionConstTypePtr *p_args,
                                            GDExtensionTypePtr r_ret);
typedef GDExtensionObjectPtr (*GDExtensionClassCreateInstance)(void *p_class_userdata);
typedef GDExtensionObjectPtr (*GDExtensionClassCreateInstance2)(
    void *p_class_userdata, GDExtensionBool p_notify_postinitialize);
typedef void (*GDExtensionClassFreeInstance)(void *p_class_userdata,
                                             GDExtensionClassInstancePtr p_instance);
typedef GDExtensionClassInstancePtr (*GDExtensionClassRecreateInstance)(
    void *p_class_userdata, GDExtensionObjectPtr p_object);
typedef GDExtensionClassCallVirtual (*GDExtensionClassGetVirtual)(
    void *p_class_userdata, GDExtensionConstStringNamePtr p_name);
typedef GDExtensionClassCallVirtual (*GDExtensionClassGetVirtual2)(
    void *p_class_userdata, GDExtensionConstStringNamePtr p_name, uint32_t p_hash);
typedef void *(*GDExtensionClassGetVirtualCallData)(void *p_class_userdata,
                                                    GDExtensionConstStringNamePtr p_name);
typedef void *(*GDExtensionClassGetVirtualCallData2)(void *p_class_userdata,
                                                     GDExtensionConstStringNamePtr p_name,
                                                     uint32_t p_hash);
typedef void (*GDExtensionClassCallVirtualWithData)(GDExtensionClassInstancePtr p_instance,
                                                    GDExtensionConstStringNamePtr p_name,
                                                    void *p_virtual_call_userdata,
                                                    const GDExtensionConstTypePtr *p_args,
                                                    GDExtensionTypePtr r_ret);

typedef struct {
    GDExtensionBool is_virtual;
    GDExtensionBool is_abstract;
    GDExtensionClassSet set_func;
    GDExtensionClassGet get_func;
    GDExtensionClassGetPropertyList get_property_list_func;
    GDExtensionClassFreePropertyList free_property_list_func;
    GDExtensionClassPropertyCanRevert property_can_revert_func;
    GDExtensionClassPropertyGetRevert property_get_revert_func;
    GDExtensionClassNotification notification_func;
    GDExtensionClassToString to_string_func;
    GDExtensionClassReference reference_func;
    GDExtensionClassUnreference unreference_func;
    GDExtensionClassCreateInstance create_instance_func;
    GDExtensionClassFreeInstance free_instance_func;
    GDExtensionClassGetVirtual get_virtual_func;
    GDExtensionClassGetRID get_rid_func;
    void *class_userdata;
} GDExtensionClassCreationInfo; /* deprecated */

typedef struct {
    GDExtensionBool is_virtual;
    GDExtensionBool is_abstract;
    GDExtensionBool is_exposed;
    GDExtensionClassSet set_func;
    GDExtensionClassGet get_func;
    GDExtensionClassGetPropertyList get_property_list_func;
    GDExtensionClassFreePropertyList free_property_list_func;
    GDExtensionClassPropertyCanRevert property_can_revert_func;
    GDExtensionClassPropertyGetRevert property_get_revert_func;
    GDExtensionClassValidateProperty validate_property_func;
    GDExtensionClassNotification2 notification_func;
    GDExtensionClassToString to_string_func;
    GDExtensionClassReference reference_func;
    GDExtensionClassUnreference unreference_func;
    GDExtensionClassCreateInstance create_instance_func;
    GDExtensionClassFreeInstance free_instance_func;
    GDExtensionClassRecreateInstance recreate_instance_func;

    GDExtensionClassGetVirtual get_virtual_func;

    GDExtensionClassGetVirtualCallData get_virtual_call_data_func;

    GDExtensionClassCallVirtualWithData call_virtual_with_data_func;
    GDExtensionClassGetRID get_rid_func;
    void *class_userdata;
} GDExtensionClassCreationInfo2; /* deprecated */

typedef struct {
    GDExtensionBool is_virtual;
    GDExtensionBool is_abstract;
    GDExtensionBool is_exposed;
    GDExtensionBool is_runtime;
    GDExtensionClassSet set_func;
    GDExtensionClassGet get_func;
    GDExtensionClassGetPropertyList get_property_list_func;
    GDExtensionClassFreePropertyList2 free_property_list_func;
    GDExtensionClassPropertyCanRevert property_can_revert_func;
    GDExtensionClassPropertyGetRevert property_get_revert_func;
    GDExtensionClassValidateProperty validate_property_func;
    GDExtensionClassNotification2 notification_func;
    GDExtensionClassToString to_string_func;
    GDExtensionClassReference reference_func;
    GDExtensionClassUnreference unreference_func;
    GDExtensionClassCreateInstance create_instance_func;
    GDExtensionClassFreeInstance free_instance_func;
    GDExtensionClassRecreateInstance recreate_instance_func;

    GDExtensionClassGetVirtual get_virtual_func;

    GDExtensionClassGetVirtualCallData get_virtual_call_data_func;

    GDExtensionClassCallVirtualWithData call_virtual_with_data_func;
    GDExtensionClassGetRID get_rid_func;
    void *class_userdata;
} GDExtensionClassCreationInfo3; /* deprecated */

typedef struct {
    GDExtensionBool is_virtual;
    GDExtensionBool is_abstract;
    GDExtensionBool is_exposed;
    GDExtensionBool is_runtime;
    GDExtensionConstStringPtr icon_path;
    GDExtensionClassSet set_func;
    GDExtensionClassGet get_func;
    GDExtensionClassGetPropertyList get_property_list_func;
    GDExtensionClassFreePropertyList2 free_property_list_func;
    GDExtensionClassPropertyCanRevert property_can_revert_func;
    GDExtensionClassPropertyGetRevert property_get_revert_func;
    GDExtensionClassValidateProperty validate_property_func;
    GDExtensionClassNotification2 notification_func;
    GDExtensionClassToString to_string_func;
    GDExtensionClassReference reference_func;
    GDExtensionClassUnreference unreference_func;
    GDExtensionClassCreateInstance2 create_instance_func;
    GDExtensionClassFreeInstance free_instance_func;
    GDExtensionClassRecreateInstance recreate_instance_func;

    GDExtensionClassGetVirtual2 get_virtual_func;

    GDExtensionClassGetVirtualCallData2 get_virtual_call_data_func;

    GDExtensionClassCallVirtualWithData call_virtual_with_data_func;
    void *class_userdata;
} GDExtensionClassCreationInfo4;

typedef void *GDExtensionClassLibraryPtr;

/* ==== Methods ==== */

typedef enum {
    GDEXTENSION_METHOD_FLAG_NORMAL = 1,
    GDEXTENSION_METHOD_FLAG_EDITOR = 2,
    GDEXTENSION_METHOD_FLAG_CONST = 4,
    GDEXTENSION_METHOD_FLAG_VIRTUAL = 8,
    GDEXTENSION_METHOD_FLAG_VARARG = 16,
    GDEXTENSION_METHOD_FLAG_STATIC = 32,
    GDEXTENSION_METHOD_FLAGS_DEFAULT = GDEXTENSION_METHOD_FLAG_NORMAL,
} GDExtensionClassMethodFlags;

typedef enum {
    GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE,
    GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_INT8,
    GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_INT16,
    GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_INT32,
    GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_INT64,
    GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_UINT8,
    GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_UINT16,
    GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_UINT32,
    GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_UINT64,
    GDEXTENSION_METHOD_ARGUMENT_METADATA_REAL_IS_FLOAT,
    GDEXTENSION_METHOD_ARGUMENT_METADATA_REAL_IS_DOUBLE,
    GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_CHAR16,
    GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_CHAR32,
} GDExtensionClassMethodArgumentMetadata;

typedef void (*GDExtensionClassMethodCall)(void *method_userdata,
                                           GDExtensionClassInstancePtr p_instance,
                                           const GDExtensionConstVariantPtr *p_args,
                                           GDExtensionInt p_argument_count,
                                           GDExtensionVariantPtr r_return,
                                           GDExtensionCallError *r_error);
typedef void (*GDExtensionClassMethodValidatedCall)(void *method_userdata,
                                                    GDExtensionClassInstancePtr p_instance,
                                                    const GDExtensionConstVariantPtr *p_args,
                                                    GDExtensionVariantPtr r_return);
typedef void (*GDExtensionClassMethodPtrCall)(void *method_userdata,
                                              GDExtensionClassInstancePtr p_instance,
                                              const GDExtensionConstTypePtr *p_args,
                                              GDExtensionTypePtr r_ret);

typedef struct {
    GDExtensionStringNamePtr name;
    void *method_userdata;
    GDExtensionClassMethodCall call_func;
    GDExtensionClassMethodPtrCall ptrcall_func;
    uint32_t method_flags;

    GDExtensionBool has_return_value;
    GDExtensionPropertyInfo *return_value_info;
    GDExtensionClassMethodArgumentMetadata return_value_metadata;

    uint32_t argument_count;
    GDExtensionPropertyInfo *arguments_info;
    GDExtensionClassMethodArgumentMetadata *arguments_metadata;

    uint32_t default_argument_count;
    GDExtensionVariantPtr *default_arguments;
} GDExtensionClassMethodInfo;

typedef struct {
    GDExtensionStringNamePtr name;
    uint32_t method_flags;

    GDExtensionPropertyInfo return_value;
    GDExtensionClassMethodArgumentMetadata return_value_metadata;

    uint32_t argument_count;
    GDExtensionPropertyInfo *arguments;
    GDExtensionClassMethodArgumentMetadata *arguments_metadata;
} GDExtensionClassVirtualMethodInfo;

typedef void (*GDExtensionCallableCustomCall)(void *callable_userdata,
                                              const GDExtensionConstVariantPtr *p_args,
                                              GDExtensionInt p_argument_count,
                                              GDExtensionVariantPtr r_return,
                                              GDExtensionCallError *r_error);
typedef GDExtensionBool (*GDExtensionCallableCustomIsValid)(void *callable_userdata);
typedef void (*GDExtensionCallableCustomFree)(void *callable_userdata);

typedef uint32_t (*GDExtensionCallableCustomHash)(void *callable_userdata);
typedef GDExtensionBool (*GDExtensionCallableCustomEqual)(void *callable_userdata_a,
                                                          void *callable_userdata_b);
typedef GDExtensionBool (*GDExtensionCallableCustomLessThan)(void *callable_userdata_a,
                                                             void *callable_userdata_b);

typedef void (*GDExtensionCallableCustomToString)(void *callable_userdata,
                                                  GDExtensionBool *r_is_valid,
                                                  GDExtensionStringPtr r_out);

typedef GDExtensionInt (*GDExtensionCallableCustomGetArgumentCount)(void *callable_userdata,
                                                                    GDExtensionBool *r_is_valid);

typedef struct {
    void *callable_userdata;
    void *token;

    GDObjectInstanceID object_id;

    GDExtensionCallableCustomCall call_func;
    GDExtensionCallableCustomIsValid is_valid_func;
    GDExtensionCallableCustomFree free_func;

    GDExtensionCallableCustomHash hash_func;
    GDExtensionCallableCustomEqual equal_func;
    GDExtensionCallableCustomLessThan less_than_func;

    GDExtensionCallableCustomToString to_string_func;
} GDExtensionCallableCustomInfo; /* deprecated */

typedef struct {
    void *callable_userdata;
    void *token;

    GDObjectInstanceID object_id;

    GDExtensionCallableCustomCall call_func;
    GDExtensionCallableCustomIsValid is_valid_func;
    GDExtensionCallableCustomFree free_func;

    GDExtensionCallableCustomHash hash_func;
    GDExtensionCallableCustomEqual equal_func;
    GDExtensionCallableCustomLessThan less_than_func;

    GDExtensionCallableCustomToString to_string_func;

    GDExtensionCallableCustomGetArgumentCount get_argument_count_func;
} GDExtensionCallableCustomInfo2;

/* ==== Script instances ==== */

typedef void *GDExtensionScriptInstanceDataPtr;

typedef GDExtensionBool (*GDExtensionScriptInstanceSet)(GDExtensionScriptInstanceDataPtr p_instance,
                                                        GDExtensionConstStringNamePtr p_name,
                                                        GDExtensionConstVariantPtr p_value);
typedef GDExtensionBool (*GDExtensionScriptInstanceGet)(GDExtensionScriptInstanceDataPtr p_instance,
                                                        GDExtensionConstStringNamePtr p_name,
                                                        GDExtensionVariantPtr r_ret);
typedef const GDExtensionPropertyInfo *(*GDExtensionScriptInstanceGetPropertyList)(
    GDExtensionScriptInstanceDataPtr p_instance, uint32_t *r_count);
typedef void (*GDExtensionScriptInstanceFreePropertyList)(
    GDExtensionScriptInstanceDataPtr p_instance,
    const GDExtensionPropertyInfo *p_list); /* deprecated */
typedef void (*GDExtensionScriptInstanceFreePropertyList2)(
    GDExtensionScriptInstanceDataPtr p_instance, const GDExtensionPropertyInfo *p_list,
    uint32_t p_count);
typedef GDExtensionBool (*GDExtensionScriptInstanceGetClassCategory)(
    GDExtensionScriptInstanceDataPtr p_instance, GDExtensionPropertyInfo *p_class_category);

typedef GDExtensionVariantType (*GDExtensionScriptInstanceGetPropertyType)(
    GDExtensionScriptInstanceDataPtr p_instance, GDExtensionConstStringNamePtr p_name,
    GDExtensionBool *r_is_valid);
typedef GDExtensionBool (*GDExtensionScriptInstanceValidateProperty)(
    GDExtensionScriptInstanceDataPtr p_instance, GDExtensionPropertyInfo *p_property);

typedef GDExtensionBool (*GDExtensionScriptInstancePropertyCanRevert)(
    GDExtensionScriptInstanceDataPtr p_instance, GDExtensionConstStringNamePtr p_name);
typedef GDExtensionBool (*GDExtensionScriptInstancePropertyGetRevert)(
    GDExtensionScriptInstanceDataPtr p_instance, GDExtensionConstStringNamePtr p_name,
    GDExtensionVariantPtr r_ret);

typedef GDExtensionObjectPtr (*GDExtensionScriptInstanceGetOwner)(
    GDExtensionScriptInstanceDataPtr p_instance);
typedef void (*GDExtensionScriptInstancePropertyStateAdd)(GDExtensionConstStringNamePtr p_name,
                                                          GDExtensionConstVariantPtr p_value,
                                                          void *p_userdata);
typedef void (*GDExtensionScriptInstanceGetPropertyState)(
    GDExtensionScriptInstanceDataPtr p_instance,
    GDExtensionScriptInstancePropertyStateAdd p_add_func, void *p_userdata);

typedef const GDExtensionMethodInfo *(*GDExtensionScriptInstanceGetMethodList)(
    GDExtensionScriptInstanceDataPtr p_instance, uint32_t *r_count);
typedef void (*GDExtensionScriptInstanceFreeMethodList)(
    GDExtensionScriptInstanceDataPtr p_instance,
    const GDExtensionMethodInfo *p_list); /* deprecated */
typedef void (*GDExtensionScriptInstanceFreeMethodList2)(
    GDExtensionScriptInstanceDataPtr p_instance, const GDExtensionMethodInfo *p_list,
    uint32_t p_count);

typedef GDExtensionBool (*GDExtensionScriptInstanceHasMethod)(
    GDExtensionScriptInstanceDataPtr p_instance, GDExtensionConstStringNamePtr p_name);

typedef GDExtensionInt (*GDExtensionScriptInstanceGetMethodArgumentCount)(
    GDExtensionScriptInstanceDataPtr p_instance, GDExtensionConstStringNamePtr p_name,
    GDExtensionBool *r_is_valid);

typedef void (*GDExtensionScriptInstanceCall)(GDExtensionScriptInstanceDataPtr p_self,
                                              GDExtensionConstStringNamePtr p_method,
                                              const GDExtensionConstVariantPtr *p_args,
                                              GDExtensionInt p_argument_count,
                                              GDExtensionVariantPtr r_return,
                                              GDExtensionCallError *r_error);
typedef void (*GDExtensionScriptInstanceNotification)(GDExtensionScriptInstanceDataPtr p_instance,
                                                      int32_t p_what); /* deprecated */
typedef void (*GDExtensionScriptInstanceNotification2)(GDExtensionScriptInstanceDataPtr p_instance,
                                                       int32_t p_what, GDExtensionBool p_reversed);
typedef void (*GDExtensionScriptInstanceToString)(GDExtensionScriptInstanceDataPtr p_instance,
                                                  GDExtensionBool *r_is_valid,
                                                  GDExtensionStringPtr r_out);

typedef void (*GDExtensionScriptInstanceRefCountIncremented)(
    GDExtensionScriptInstanceDataPtr p_instance);
typedef GDExtensionBool (*GDExtensionScriptInstanceRefCountDecremented)(
    GDExtensionScriptInstanceDataPtr p_instance);

typedef GDExtensionObjectPtr (*GDExtensionScriptInstanceGetScript)(
    GDExtensionScriptInstanceDataPtr p_instance);
typedef GDExtensionBool (*GDExtensionScriptInstanceIsPlaceholder)(
    GDExtensionScriptInstanceDataPtr p_instance);

typedef void *GDExtensionScriptLanguagePtr;

typedef GDExtensionScriptLanguagePtr (*GDExtensionScriptInstanceGetLanguage)(
    GDExtensionScriptInstanceDataPtr p_instance);

typedef void (*GDExtensionScriptInstanceFree)(GDExtensionScriptInstanceDataPtr p_instance);

typedef void *GDExtensionScriptInstancePtr;

typedef struct {
    GDExtensionScriptInstanceSet set_func;
    GDExtensionScriptInstanceGet get_func;
    GDExtensionScriptInstanceGetPropertyList get_property_list_func;
    GDExtensionScriptInstanceFreePropertyList free_property_list_func;

    GDExtensionScriptInstancePropertyCanRevert property_can_revert_func;
    GDExtensionScriptInstancePropertyGetRevert property_get_revert_func;

    GDExtensionScriptInstanceGetOwner get_owner_func;
    GDExtensionScriptInstanceGetPropertyState get_property_state_func;

    GDExtensionScriptInstanceGetMethodList get_method_list_func;
    GDExtensionScriptInstanceFreeMethodList free_method_list_func;
    GDExtensionScriptInstanceGetPropertyType get_property_type_func;

    GDExtensionScriptInstanceHasMethod has_method_func;

    GDExtensionScriptInstanceCall call_func;
    GDExtensionScriptInstanceNotification notification_func;

    GDExtensionScriptInstanceToString to_string_func;

    GDExtensionScriptInstanceRefCountIncremented refcount_incremented_func;
    GDExtensionScriptInstanceRefCountDecremented refcount_decremented_func;

    GDExtensionScriptInstanceGetScript get_script_func;

    GDExtensionScriptInstanceIsPlaceholder is_placeholder_func;

    GDExtensionScriptInstanceSet set_fallback_func;
    GDExtensionScriptInstanceGet get_fallback_func;

    GDExtensionScriptInstanceGetLanguage get_language_func;

    GDExtensionScriptInstanceFree free_func;

} GDExtensionScriptInstanceInfo; /* deprecated */

typedef struct {
    GDExtensionScriptInstanceSet set_func;
    GDExtensionScriptInstanceGet get_func;
    GDExtensionScriptInstanceGetPropertyList get_property_list_func;
    GDExtensionScriptInstanceFreePropertyList free_property_list_func;
    GDExtensionScriptInstanceGetClassCategory get_class_category_func;

    GDExtensionScriptInstancePropertyCanRevert property_can_revert_func;
    GDExtensionScriptInstancePropertyGetRevert property_get_revert_func;

    GDExtensionScriptInstanceGetOwner get_owner_func;
    GDExtensionScriptInstanceGetPropertyState get_property_state_func;

    GDExtensionScriptInstanceGetMethodList get_method_list_func;
    GDExtensionScriptInstanceFreeMethodList free_method_list_func;
    GDExtensionScriptInstanceGetPropertyType get_property_type_func;
    GDExtensionScriptInstanceValidateProperty validate_property_func;

    GDExtensionScriptInstanceHasMethod has_method_func;

    GDExtensionScriptInstanceCall call_func;
    GDExtensionScriptInstanceNotification2 notification_func;

    GDExtensionScriptInstanceToString to_string_func;

    GDExtensionScriptInstanceRefCountIncremented refcount_incremented_func;
    GDExtensionScriptInstanceRefCountDecremented refcount_decremented_func;

    GDExtensionScriptInstanceGetScript get_script_func;

    GDExtensionScriptInstanceIsPlaceholder is_placeholder_func;

    GDExtensionScriptInstanceSet set_fallback_func;
    GDExtensionScriptInstanceGet get_fallback_func;

    GDExtensionScriptInstanceGetLanguage get_language_func;

    GDExtensionScriptInstanceFree free_func;

} GDExtensionScriptInstanceInfo2; /* deprecated */

typedef struct {
    GDExtensionScriptInstanceSet set_func;
    GDExtensionScriptInstanceGet get_func;
    GDExtensionScriptInstanceGetPropertyList get_property_list_func;
    GDExtensionScriptInstanceFreePropertyList2 free_property_list_func;
    GDExtensionScriptInstanceGetClassCategory get_class_category_func;

    GDExtensionScriptInstancePropertyCanRevert property_can_revert_func;
    GDExtensionScriptInstancePropertyGetRevert property_get_revert_func;

    GDExtensionScriptInstanceGetOwner get_owner_func;
    GDExtensionScriptInstanceGetPropertyState get_property_state_func;

    GDExtensionScriptInstanceGetMethodList get_method_list_func;
    GDExtensionScriptInstanceFreeMethodList2 free_method_list_func;
    GDExtensionScriptInstanceGetPropertyType get_property_type_func;
    GDExtensionScriptInstanceValidateProperty validate_property_func;

    GDExtensionScriptInstanceHasMethod has_method_func;

    GDExtensionScriptInstanceGetMethodArgumentCount get_method_argument_count_func;

    GDExtensionScriptInstanceCall call_func;
    GDExtensionScriptInstanceNotification2 notification_func;

    GDExtensionScriptInstanceToString to_string_func;

    GDExtensionScriptInstanceRefCountIncremented refcount_incremented_func;
    GDExtensionScriptInstanceRefCountDecremented refcount_decremented_func;

    GDExtensionScriptInstanceGetScript get_script_func;

    GDExtensionScriptInstanceIsPlaceholder is_placeholder_func;

    GDExtensionScriptInstanceSet set_fallback_func;
    GDExtensionScriptInstanceGet get_fallback_func;

    GDExtensionScriptInstanceGetLanguage get_language_func;

    GDExtensionScriptInstanceFree free_func;

} GDExtensionScriptInstanceInfo3;

/* ==== Library entry and initialisation levels ==== */

typedef enum {
    GDEXTENSION_INITIALIZATION_CORE,
    GDEXTENSION_INITIALIZATION_SERVERS,
    GDEXTENSION_INITIALIZATION_SCENE,
    GDEXTENSION_INITIALIZATION_EDITOR,
    GDEXTENSION_MAX_INITIALIZATION_LEVEL,
} GDExtensionInitializationLevel;

typedef struct {
    GDExtensionInitializationLevel minimum_initialization_level;

    void *userdata;

    void (*initialize)(void *userdata, GDExtensionInitializationLevel p_level);
    void (*deinitialize)(void *userdata, GDExtensionInitializationLevel p_level);
} GDExtensionInitialization;

typedef void (*GDExtensionInterfaceFunctionPtr)();
typedef GDExtensionInterfaceFunctionPtr (*GDExtensionInterfaceGetProcAddress)(
    const char *p_function_name);

typedef GDExtensionBool (*GDExtensionInitializationFunction)(
    GDExtensionInterfaceGetProcAddress p_get_proc_address, GDExtensionClassLibraryPtr p_library,
    GDExtensionInitialization *r_initialization);

/* ==== Interface functions, looked up by name through get_proc_address ==== */

typedef struct {
    uint32_t major;
    uint32_t minor;
    uint32_t patch;
    const char *string;
} GDExtensionGodotVersion;

/* get_godot_version */
typedef void (*GDExtensionInterfaceGetGodotVersion)(GDExtensionGodotVersion *r_godot_version);

/* ---- Interface: memory ---- */

/* mem_alloc */
typedef void *(*GDExtensionInterfaceMemAlloc)(size_t p_bytes);

/* mem_realloc */
typedef void *(*GDExtensionInterfaceMemRealloc)(void *p_ptr, size_t p_bytes);

/* mem_free */
typedef void (*GDExtensionInterfaceMemFree)(void *p_ptr);

/* ---- Interface: version, errors and warnings ---- */

/* print_error */
typedef void (*GDExtensionInterfacePrintError)(const char *p_description, const char *p_function,
                                               const char *p_file, int32_t p_line,
                                               GDExtensionBool p_editor_notify);

/* print_error_with_message */
typedef void (*GDExtensionInterfacePrintErrorWithMessage)(const char *p_description,
                                                          const char *p_message,
                                                          const char *p_function,
                                                          const char *p_file, int32_t p_line,
                                                          GDExtensionBool p_editor_notify);

/* print_warning */
typedef void (*GDExtensionInterfacePrintWarning)(const char *p_description, const char *p_function,
                                                 const char *p_file, int32_t p_line,
                                                 GDExtensionBool p_editor_notify);

/* print_warning_with_message */
typedef void (*GDExtensionInterfacePrintWarningWithMessage)(const char *p_description,
                                                            const char *p_message,
                                                            const char *p_function,
                                                            const char *p_file, int32_t p_line,
                                                            GDExtensionBool p_editor_notify);

/* print_script_error */
typedef void (*GDExtensionInterfacePrintScriptError)(const char *p_description,
                                                     const char *p_function, const char *p_file,
                                                     int32_t p_line,
                                                     GDExtensionBool p_editor_notify);

/* print_script_error_with_message */
typedef void (*GDExtensionInterfacePrintScriptErrorWithMessage)(const char *p_description,
                                                                const char *p_message,
                                                                const char *p_function,
                                                                const char *p_file, int32_t p_line,
                                                                GDExtensionBool p_editor_notify);

/* get_native_struct_size */
typedef uint64_t (*GDExtensionInterfaceGetNativeStructSize)(GDExtensionConstStringNamePtr p_name);

/* ---- Interface: Variant ---- */

/* variant_new_copy */
typedef void (*GDExtensionInterfaceVariantNewCopy)(GDExtensionUninitializedVariantPtr r_dest,
                                                   GDExtensionConstVariantPtr p_src);

/* variant_new_nil */
typedef void (*GDExtensionInterfaceVariantNewNil)(GDExtensionUninitializedVariantPtr r_dest);

/* variant_destroy */
typedef void (*GDExtensionInterfaceVariantDestroy)(GDExtensionVariantPtr p_self);

/* variant_call */
typedef void (*GDExtensionInterfaceVariantCall)(GDExtensionVariantPtr p_self,
                                                GDExtensionConstStringNamePtr p_method,
                                                const GDExtensionConstVariantPtr *p_args,
                                                GDExtensionInt p_argument_count,
                                                GDExtensionUninitializedVariantPtr r_return,
                                                GDExtensionCallError *r_error);

/* variant_call_static */
typedef void (*GDExtensionInterfaceVariantCallStatic)(GDExtensionVariantType p_type,
                                                      GDExtensionConstStringNamePtr p_method,
                                                      const GDExtensionConstVariantPtr *p_args,
                                                      GDExtensionInt p_argument_count,
                                                      GDExtensionUninitializedVariantPtr r_return,
                                                      GDExtensionCallError *r_error);

/* variant_evaluate */
typedef void (*GDExtensionInterfaceVariantEvaluate)(GDExtensionVariantOperator p_op,
                                                    GDExtensionConstVariantPtr p_a,
                                                    GDExtensionConstVariantPtr p_b,
                                                    GDExtensionUninitializedVariantPtr r_return,
                                                    GDExtensionBool *r_valid);

/* variant_set */
typedef void (*GDExtensionInterfaceVariantSet)(GDExtensionVariantPtr p_self,
                                               GDExtensionConstVariantPtr p_key,
                                               GDExtensionConstVariantPtr p_value,
                                               GDExtensionBool *r_valid);

/* variant_set_named */
typedef void (*GDExtensionInterfaceVariantSetNamed)(GDExtensionVariantPtr p_self,
                                                    GDExtensionConstStringNamePtr p_key,
                                                    GDExtensionConstVariantPtr p_value,
                                                    GDExtensionBool *r_valid);

/* variant_set_keyed */
typedef void (*GDExtensionInterfaceVariantSetKeyed)(GDExtensionVariantPtr p_self,
                                                    GDExtensionConstVariantPtr p_key,
                                                    GDExtensionConstVariantPtr p_value,
                                                    GDExtensionBool *r_valid);

/* variant_set_indexed */
typedef void (*GDExtensionInterfaceVariantSetIndexed)(GDExtensionVariantPtr p_self,
                                                      GDExtensionInt p_index,
                                                      GDExtensionConstVariantPtr p_value,
                                                      GDExtensionBool *r_valid,
                                                      GDExtensionBool *r_oob);

/* variant_get */
typedef void (*GDExtensionInterfaceVariantGet)(GDExtensionConstVariantPtr p_self,
                                               GDExtensionConstVariantPtr p_key,
                                               GDExtensionUninitializedVariantPtr r_ret,
                                               GDExtensionBool *r_valid);

/* variant_get_named */
typedef void (*GDExtensionInterfaceVariantGetNamed)(GDExtensionConstVariantPtr p_self,
                                                    GDExtensionConstStringNamePtr p_key,
                                                    GDExtensionUninitializedVariantPtr r_ret,
                                                    GDExtensionBool *r_valid);

/* variant_get_keyed */
typedef void (*GDExtensionInterfaceVariantGetKeyed)(GDExtensionConstVariantPtr p_self,
                                                    GDExtensionConstVariantPtr p_key,
                                                    GDExtensionUninitializedVariantPtr r_ret,
                                                    GDExtensionBool *r_valid);

/* variant_get_indexed */
typedef void (*GDExtensionInterfaceVariantGetIndexed)(GDExtensionConstVariantPtr p_self,
                                                      GDExtensionInt p_index,
                                                      GDExtensionUninitializedVariantPtr r_ret,
                                                      GDExtensionBool *r_valid,
                                                      GDExtensionBool *r_oob);

/* variant_iter_init */
typedef GDExtensionBool (*GDExtensionInterfaceVariantIterInit)(
    GDExtensionConstVariantPtr p_self, GDExtensionUninitializedVariantPtr r_iter,
    GDExtensionBool *r_valid);

/* variant_iter_next */
typedef GDExtensionBool (*GDExtensionInterfaceVariantIterNext)(GDExtensionConstVariantPtr p_self,
                                                               GDExtensionVariantPtr r_iter,
                                                               GDExtensionBool *r_valid);

/* variant_iter_get */
typedef void (*GDExtensionInterfaceVariantIterGet)(GDExtensionConstVariantPtr p_self,
                                                   GDExtensionVariantPtr r_iter,
                                                   GDExtensionUninitializedVariantPtr r_ret,
                                                   GDExtensionBool *r_valid);

/* variant_hash */
typedef GDExtensionInt (*GDExtensionInterfaceVariantHash)(GDExtensionConstVariantPtr p_self);

/* variant_recursive_hash */
typedef GDExtensionInt (*GDExtensionInterfaceVariantRecursiveHash)(
    GDExtensionConstVariantPtr p_self, GDExtensionInt p_recursion_count);

/* variant_hash_compare */
typedef GDExtensionBool (*GDExtensionInterfaceVariantHashCompare)(
    GDExtensionConstVariantPtr p_self, GDExtensionConstVariantPtr p_other);

/* variant_booleanize */
typedef GDExtensionBool (*GDExtensionInterfaceVariantBooleanize)(GDExtensionConstVariantPtr p_self);

/* variant_duplicate */
typedef void (*GDExtensionInterfaceVariantDuplicate)(GDExtensionConstVariantPtr p_self,
                                                     GDExtensionVariantPtr r_ret,
                                                     GDExtensionBool p_deep);

/* variant_stringify */
typedef void (*GDExtensionInterfaceVariantStringify)(GDExtensionConstVariantPtr p_self,
                                                     GDExtensionStringPtr r_ret);

/* variant_get_type */
typedef GDExtensionVariantType (*GDExtensionInterfaceVariantGetType)(
    GDExtensionConstVariantPtr p_self);

/* variant_has_method */
typedef GDExtensionBool (*GDExtensionInterfaceVariantHasMethod)(
    GDExtensionConstVariantPtr p_self, GDExtensionConstStringNamePtr p_method);

/* variant_has_member */
typedef GDExtensionBool (*GDExtensionInterfaceVariantHasMember)(
    GDExtensionVariantType p_type, GDExtensionConstStringNamePtr p_member);

/* variant_has_key */
typedef GDExtensionBool (*GDExtensionInterfaceVariantHasKey)(GDExtensionConstVariantPtr p_self,
                                                             GDExtensionConstVariantPtr p_key,
                                                             GDExtensionBool *r_valid);

/* variant_get_object_instance_id */
typedef GDObjectInstanceID (*GDExtensionInterfaceVariantGetObjectInstanceId)(
    GDExtensionConstVariantPtr p_self);

/* variant_get_type_name */
typedef void (*GDExtensionInterfaceVariantGetTypeName)(GDExtensionVariantType p_type,
                                                       GDExtensionUninitializedStringPtr r_name);

/* variant_can_convert */
typedef GDExtensionBool (*GDExtensionInterfaceVariantCanConvert)(GDExtensionVariantType p_from,
                                                                 GDExtensionVariantType p_to);

/* variant_can_convert_strict */
typedef GDExtensionBool (*GDExtensionInterfaceVariantCanConvertStrict)(
    GDExtensionVariantType p_from, GDExtensionVariantType p_to);

/* get_variant_from_type_constructor */
typedef GDExtensionVariantFromTypeConstructorFunc (
    *GDExtensionInterfaceGetVariantFromTypeConstructor)(GDExtensionVariantType p_type);

/* get_variant_to_type_constructor */
typedef GDExtensionTypeFromVariantConstructorFunc (
    *GDExtensionInterfaceGetVariantToTypeConstructor)(GDExtensionVariantType p_type);

/* variant_get_ptr_internal_getter */
typedef GDExtensionVariantGetInternalPtrFunc (*GDExtensionInterfaceGetVariantGetInternalPtrFunc)(
    GDExtensionVariantType p_type);

/* variant_get_ptr_operator_evaluator */
typedef GDExtensionPtrOperatorEvaluator (*GDExtensionInterfaceVariantGetPtrOperatorEvaluator)(
    GDExtensionVariantOperator p_operator, GDExtensionVariantType p_type_a,
    GDExtensionVariantType p_type_b);

/* variant_get_ptr_builtin_method */
typedef GDExtensionPtrBuiltInMethod (*GDExtensionInterfaceVariantGetPtrBuiltinMethod)(
    GDExtensionVariantType p_type, GDExtensionConstStringNamePtr p_method, GDExtensionInt p_hash);

/* variant_get_ptr_constructor */
typedef GDExtensionPtrConstructor (*GDExtensionInterfaceVariantGetPtrConstructor)(
    GDExtensionVariantType p_type, int32_t p_constructor);

/* variant_get_ptr_destructor */
typedef GDExtensionPtrDestructor (*GDExtensionInterfaceVariantGetPtrDestructor)(
    GDExtensionVariantType p_type);

/* variant_construct */
typedef void (*GDExtensionInterfaceVariantConstruct)(GDExtensionVariantType p_type,
                                                     GDExtensionUninitializedVariantPtr r_base,
                                                     const GDExtensionConstVariantPtr *p_args,
                                                     int32_t p_argument_count,
                                                     GDExtensionCallError *r_error);

/* variant_get_ptr_setter */
typedef GDExtensionPtrSetter (*GDExtensionInterfaceVariantGetPtrSetter)(
    GDExtensionVariantType p_type, GDExtensionConstStringNamePtr p_member);

/* variant_get_ptr_getter */
typedef GDExtensionPtrGetter (*GDExtensionInterfaceVariantGetPtrGetter)(
    GDExtensionVariantType p_type, GDExtensionConstStringNamePtr p_member);

/* variant_get_ptr_indexed_setter */
typedef GDExtensionPtrIndexedSetter (*GDExtensionInterfaceVariantGetPtrIndexedSetter)(
    GDExtensionVariantType p_type);

/* variant_get_ptr_indexed_getter */
typedef GDExtensionPtrIndexedGetter (*GDExtensionInterfaceVariantGetPtrIndexedGetter)(
    GDExtensionVariantType p_type);

/* variant_get_ptr_keyed_setter */
typedef GDExtensionPtrKeyedSetter (*GDExtensionInterfaceVariantGetPtrKeyedSetter)(
    GDExtensionVariantType p_type);

/* variant_get_ptr_keyed_getter */
typedef GDExtensionPtrKeyedGetter (*GDExtensionInterfaceVariantGetPtrKeyedGetter)(
    GDExtensionVariantType p_type);

/* variant_get_ptr_keyed_checker */
typedef GDExtensionPtrKeyedChecker (*GDExtensionInterfaceVariantGetPtrKeyedChecker)(
    GDExtensionVariantType p_type);

/* variant_get_constant_value */
typedef void (*GDExtensionInterfaceVariantGetConstantValue)(
    GDExtensionVariantType p_type, GDExtensionConstStringNamePtr p_constant,
    GDExtensionUninitializedVariantPtr r_ret);

/* variant_get_ptr_utility_function */
typedef GDExtensionPtrUtilityFunction (*GDExtensionInterfaceVariantGetPtrUtilityFunction)(
    GDExtensionConstStringNamePtr p_function, GDExtensionInt p_hash);

/* ---- Interface: String ---- */

/* string_new_with_latin1_chars */
typedef void (*GDExtensionInterfaceStringNewWithLatin1Chars)(
    GDExtensionUninitializedStringPtr r_dest, const char *p_contents);

/* string_new_with_utf8_chars */
typedef void (*GDExtensionInterfaceStringNewWithUtf8Chars)(GDExtensionUninitializedStringPtr r_dest,
                                                           const char *p_contents);

/* string_new_with_utf16_chars */
typedef void (*GDExtensionInterfaceStringNewWithUtf16Chars)(
    GDExtensionUninitializedStringPtr r_dest, const char16_t *p_contents);

/* string_new_with_utf32_chars */
typedef void (*GDExtensionInterfaceStringNewWithUtf32Chars)(
    GDExtensionUninitializedStringPtr r_dest, const char32_t *p_contents);

/* string_new_with_wide_chars */
typedef void (*GDExtensionInterfaceStringNewWithWideChars)(GDExtensionUninitializedStringPtr r_dest,
                                                           const wchar_t *p_contents);

/* string_new_with_latin1_chars_and_len */
typedef void (*GDExtensionInterfaceStringNewWithLatin1CharsAndLen)(
    GDExtensionUninitializedStringPtr r_dest, const char *p_contents, GDExtensionInt p_size);

/* string_new_with_utf8_chars_and_len (deprecated since 4.3) */
typedef void (*GDExtensionInterfaceStringNewWithUtf8CharsAndLen)(
    GDExtensionUninitializedStringPtr r_dest, const char *p_contents, GDExtensionInt p_size);

/* string_new_with_utf8_chars_and_len2 */
typedef GDExtensionInt (*GDExtensionInterfaceStringNewWithUtf8CharsAndLen2)(
    GDExtensionUninitializedStringPtr r_dest, const char *p_contents, GDExtensionInt p_size);

/* string_new_with_utf16_chars_and_len (deprecated since 4.3) */
typedef void (*GDExtensionInterfaceStringNewWithUtf16CharsAndLen)(
    GDExtensionUninitializedStringPtr r_dest, const char16_t *p_contents,
    GDExtensionInt p_char_count);

/* string_new_with_utf16_chars_and_len2 */
typedef GDExtensionInt (*GDExtensionInterfaceStringNewWithUtf16CharsAndLen2)(
    GDExtensionUninitializedStringPtr r_dest, const char16_t *p_contents,
    GDExtensionInt p_char_count, GDExtensionBool p_default_little_endian);

/* string_new_with_utf32_chars_and_len */
typedef void (*GDExtensionInterfaceStringNewWithUtf32CharsAndLen)(
    GDExtensionUninitializedStringPtr r_dest, const char32_t *p_contents,
    GDExtensionInt p_char_count);

/* string_new_with_wide_chars_and_len */
typedef void (*GDExtensionInterfaceStringNewWithWideCharsAndLen)(
    GDExtensionUninitializedStringPtr r_dest, const wchar_t *p_contents,
    GDExtensionInt p_char_count);

/* string_to_latin1_chars */
typedef GDExtensionInt (*GDExtensionInterfaceStringToLatin1Chars)(
    GDExtensionConstStringPtr p_self, char *r_text, GDExtensionInt p_max_write_length);

/* string_to_utf8_chars */
typedef GDExtensionInt (*GDExtensionInterfaceStringToUtf8Chars)(GDExtensionConstStringPtr p_self,
                                                                char *r_text,
                                                                GDExtensionInt p_max_write_length);

/* string_to_utf16_chars */
typedef GDExtensionInt (*GDExtensionInterfaceStringToUtf16Chars)(GDExtensionConstStringPtr p_self,
                                                                 char16_t *r_text,
                                                                 GDExtensionInt p_max_write_length);

/* string_to_utf32_chars */
typedef GDExtensionInt (*GDExtensionInterfaceStringToUtf32Chars)(GDExtensionConstStringPtr p_self,
                                                                 char32_t *r_text,
                                                                 GDExtensionInt p_max_write_length);

/* string_to_wide_chars */
typedef GDExtensionInt (*GDExtensionInterfaceStringToWideChars)(GDExtensionConstStringPtr p_self,
                                                                wchar_t *r_text,
                                                                GDExtensionInt p_max_write_length);

/* string_operator_index */
typedef char32_t *(*GDExtensionInterfaceStringOperatorIndex)(GDExtensionStringPtr p_self,
                                                             GDExtensionInt p_index);

/* string_operator_index_const */
typedef const char32_t *(*GDExtensionInterfaceStringOperatorIndexConst)(
    GDExtensionConstStringPtr p_self, GDExtensionInt p_index);

/* string_operator_plus_eq_string */
typedef void (*GDExtensionInterfaceStringOperatorPlusEqString)(GDExtensionStringPtr p_self,
                                                               GDExtensionConstStringPtr p_b);

/* string_operator_plus_eq_char */
typedef void (*GDExtensionInterfaceStringOperatorPlusEqChar)(GDExtensionStringPtr p_self,
                                                             char32_t p_b);

/* string_operator_plus_eq_cstr */
typedef void (*GDExtensionInterfaceStringOperatorPlusEqCstr)(GDExtensionStringPtr p_self,
                                                             const char *p_b);

/* string_operator_plus_eq_wcstr */
typedef void (*GDExtensionInterfaceStringOperatorPlusEqWcstr)(GDExtensionStringPtr p_self,
                                                              const wchar_t *p_b);

/* string_operator_plus_eq_c32str */
typedef void (*GDExtensionInterfaceStringOperatorPlusEqC32str)(GDExtensionStringPtr p_self,
                                                               const char32_t *p_b);

/* string_resize */
typedef GDExtensionInt (*GDExtensionInterfaceStringResize)(GDExtensionStringPtr p_self,
                                                           GDExtensionInt p_resize);

/* ---- Interface: StringName ---- */

/* string_name_new_with_latin1_chars */
typedef void (*GDExtensionInterfaceStringNameNewWithLatin1Chars)(
    GDExtensionUninitializedStringNamePtr r_dest, const char *p_contents,
    GDExtensionBool p_is_static);

/* string_name_new_with_utf8_chars */
typedef void (*GDExtensionInterfaceStringNameNewWithUtf8Chars)(
    GDExtensionUninitializedStringNamePtr r_dest, const char *p_contents);

/* string_name_new_with_utf8_chars_and_len */
typedef void (*GDExtensionInterfaceStringNameNewWithUtf8CharsAndLen)(
    GDExtensionUninitializedStringNamePtr r_dest, const char *p_contents, GDExtensionInt p_size);

/* ---- Interface: XMLParser ---- */

/* xml_parser_open_buffer */
typedef GDExtensionInt (*GDExtensionInterfaceXmlParserOpenBuffer)(GDExtensionObjectPtr p_instance,
                                                                  const uint8_t *p_buffer,
                                                                  size_t p_size);

/* ---- Interface: FileAccess ---- */

/* file_access_store_buffer */
typedef void (*GDExtensionInterfaceFileAccessStoreBuffer)(GDExtensionObjectPtr p_instance,
                                                          const uint8_t *p_src, uint64_t p_length);

/* file_access_get_buffer */
typedef uint64_t (*GDExtensionInterfaceFileAccessGetBuffer)(GDExtensionConstObjectPtr p_instance,
                                                            uint8_t *p_dst, uint64_t p_length);

/* ---- Interface: Image ---- */

/* image_ptrw */
typedef uint8_t *(*GDExtensionInterfaceImagePtrw)(GDExtensionObjectPtr p_instance);

/* image_ptr */
typedef const uint8_t *(*GDExtensionInterfaceImagePtr)(GDExtensionObjectPtr p_instance);

/* ---- Interface: WorkerThreadPool ---- */

/* worker_thread_pool_add_native_group_task */
typedef int64_t (*GDExtensionInterfaceWorkerThreadPoolAddNativeGroupTask)(
    GDExtensionObjectPtr p_instance, void (*p_func)(void *, uint32_t), void *p_userdata,
    int p_elements, int p_tasks, GDExtensionBool p_high_priority,
    GDExtensionConstStringPtr p_description);

/* worker_thread_pool_add_native_task */
typedef int64_t (*GDExtensionInterfaceWorkerThreadPoolAddNativeTask)(
    GDExtensionObjectPtr p_instance, void (*p_func)(void *), void *p_userdata,
    GDExtensionBool p_high_priority, GDExtensionConstStringPtr p_description);

/* ---- Interface: packed arrays and Array ---- */

/* packed_byte_array_operator_index */
typedef uint8_t *(*GDExtensionInterfacePackedByteArrayOperatorIndex)(GDExtensionTypePtr p_self,
                                                                     GDExtensionInt p_index);

/* packed_byte_array_operator_index_const */
typedef const uint8_t *(*GDExtensionInterfacePackedByteArrayOperatorIndexConst)(
    GDExtensionConstTypePtr p_self, GDExtensionInt p_index);

/* packed_float32_array_operator_index */
typedef float *(*GDExtensionInterfacePackedFloat32ArrayOperatorIndex)(GDExtensionTypePtr p_self,
                                                                      GDExtensionInt p_index);

/* packed_float32_array_operator_index_const */
typedef const float *(*GDExtensionInterfacePackedFloat32ArrayOperatorIndexConst)(
    GDExtensionConstTypePtr p_self, GDExtensionInt p_index);

/* packed_float64_array_operator_index */
typedef double *(*GDExtensionInterfacePackedFloat64ArrayOperatorIndex)(GDExtensionTypePtr p_self,
                                                                       GDExtensionInt p_index);

/* packed_float64_array_operator_index_const */
typedef const double *(*GDExtensionInterfacePackedFloat64ArrayOperatorIndexConst)(
    GDExtensionConstTypePtr p_self, GDExtensionInt p_index);

/* packed_int32_array_operator_index */
typedef int32_t *(*GDExtensionInterfacePackedInt32ArrayOperatorIndex)(GDExtensionTypePtr p_self,
                                                                      GDExtensionInt p_index);

/* packed_int32_array_operator_index_const */
typedef const int32_t *(*GDExtensionInterfacePackedInt32ArrayOperatorIndexConst)(
    GDExtensionConstTypePtr p_self, GDExtensionInt p_index);

/* packed_int64_array_operator_index */
typedef int64_t *(*GDExtensionInterfacePackedInt64ArrayOperatorIndex)(GDExtensionTypePtr p_self,
                                                                      GDExtensionInt p_index);

/* packed_int64_array_operator_index_const */
typedef const int64_t *(*GDExtensionInterfacePackedInt64ArrayOperatorIndexConst)(
    GDExtensionConstTypePtr p_self, GDExtensionInt p_index);

/* packed_string_array_operator_index */
typedef GDExtensionStringPtr (*GDExtensionInterfacePackedStringArrayOperatorIndex)(
    GDExtensionTypePtr p_self, GDExtensionInt p_index);

/* packed_string_array_operator_index_const */
typedef GDExtensionStringPtr (*GDExtensionInterfacePackedStringArrayOperatorIndexConst)(
    GDExtensionConstTypePtr p_self, GDExtensionInt p_index);

/* packed_vector2_array_operator_index */
typedef GDExtensionTypePtr (*GDExtensionInterfacePackedVector2ArrayOperatorIndex)(
    GDExtensionTypePtr p_self, GDExtensionInt p_index);

/* packed_vector2_array_operator_index_const */
typedef GDExtensionTypePtr (*GDExtensionInterfacePackedVector2ArrayOperatorIndexConst)(
    GDExtensionConstTypePtr p_self, GDExtensionInt p_index);

/* packed_vector3_array_operator_index */
typedef GDExtensionTypePtr (*GDExtensionInterfacePackedVector3ArrayOperatorIndex)(
    GDExtensionTypePtr p_self, GDExtensionInt p_index);

/* packed_vector3_array_operator_index_const */
typedef GDExtensionTypePtr (*GDExtensionInterfacePackedVector3ArrayOperatorIndexConst)(
    GDExtensionConstTypePtr p_self, GDExtensionInt p_index);

/* packed_vector4_array_operator_index */
typedef GDExtensionTypePtr (*GDExtensionInterfacePackedVector4ArrayOperatorIndex)(
    GDExtensionTypePtr p_self, GDExtensionInt p_index);

/* packed_vector4_array_operator_index_const */
typedef GDExtensionTypePtr (*GDExtensionInterfacePackedVector4ArrayOperatorIndexConst)(
    GDExtensionConstTypePtr p_self, GDExtensionInt p_index);

/* packed_color_array_operator_index */
typedef GDExtensionTypePtr (*GDExtensionInterfacePackedColorArrayOperatorIndex)(
    GDExtensionTypePtr p_self, GDExtensionInt p_index);

/* packed_color_array_operator_index_const */
typedef GDExtensionTypePtr (*GDExtensionInterfacePackedColorArrayOperatorIndexConst)(
    GDExtensionConstTypePtr p_self, GDExtensionInt p_index);

/* array_operator_index */
typedef GDExtensionVariantPtr (*GDExtensionInterfaceArrayOperatorIndex)(GDExtensionTypePtr p_self,
                                                                        GDExtensionInt p_index);

/* array_operator_index_const */
typedef GDExtensionVariantPtr (*GDExtensionInterfaceArrayOperatorIndexConst)(
    GDExtensionConstTypePtr p_self, GDExtensionInt p_index);

/* array_ref */
typedef void (*GDExtensionInterfaceArrayRef)(GDExtensionTypePtr p_self,
                                             GDExtensionConstTypePtr p_from);

/* array_set_typed */
typedef void (*GDExtensionInterfaceArraySetTyped)(GDExtensionTypePtr p_self,
                                                  GDExtensionVariantType p_type,
                                                  GDExtensionConstStringNamePtr p_class_name,
                                                  GDExtensionConstVariantPtr p_script);

/* ---- Interface: Dictionary ---- */

/* dictionary_operator_index */
typedef GDExtensionVariantPtr (*GDExtensionInterfaceDictionaryOperatorIndex)(
    GDExtensionTypePtr p_self, GDExtensionConstVariantPtr p_key);

/* dictionary_operator_index_const */
typedef GDExtensionVariantPtr (*GDExtensionInterfaceDictionaryOperatorIndexConst)(
    GDExtensionConstTypePtr p_self, GDExtensionConstVariantPtr p_key);

/* dictionary_set_typed */
typedef void (*GDExtensionInterfaceDictionarySetTyped)(
    GDExtensionTypePtr p_self, GDExtensionVariantType p_key_type,
    GDExtensionConstStringNamePtr p_key_class_name, GDExtensionConstVariantPtr p_key_script,
    GDExtensionVariantType p_value_type, GDExtensionConstStringNamePtr p_value_class_name,
    GDExtensionConstVariantPtr p_value_script);

/* ---- Interface: Object ---- */

/* object_method_bind_call */
typedef void (*GDExtensionInterfaceObjectMethodBindCall)(GDExtensionMethodBindPtr p_method_bind,
                                                         GDExtensionObjectPtr p_instance,
                                                         const GDExtensionConstVariantPtr *p_args,
                                                         GDExtensionInt p_arg_count,
                                                         GDExtensionUninitializedVariantPtr r_ret,
                                                         GDExtensionCallError *r_error);

/* object_method_bind_ptrcall */
typedef void (*GDExtensionInterfaceObjectMethodBindPtrcall)(GDExtensionMethodBindPtr p_method_bind,
                                                            GDExtensionObjectPtr p_instance,
                                                            const GDExtensionConstTypePtr *p_args,
                                                            GDExtensionTypePtr r_ret);

/* object_destroy */
typedef void (*GDExtensionInterfaceObjectDestroy)(GDExtensionObjectPtr p_o);

/* global_get_singleton */
typedef GDExtensionObjectPtr (*GDExtensionInterfaceGlobalGetSingleton)(
    GDExtensionConstStringNamePtr p_name);

/* object_get_instance_binding */
typedef void *(*GDExtensionInterfaceObjectGetInstanceBinding)(
    GDExtensionObjectPtr p_o, void *p_token,
    const GDExtensionInstanceBindingCallbacks *p_callbacks);

/* object_set_instance_binding */
typedef void (*GDExtensionInterfaceObjectSetInstanceBinding)(
    GDExtensionObjectPtr p_o, void *p_token, void *p_binding,
    const GDExtensionInstanceBindingCallbacks *p_callbacks);

/* object_free_instance_binding */
typedef void (*GDExtensionInterfaceObjectFreeInstanceBinding)(GDExtensionObjectPtr p_o,
                                                              void *p_token);

/* object_set_instance */
typedef void (*GDExtensionInterfaceObjectSetInstance)(GDExtensionObjectPtr p_o,
                                                      GDExtensionConstStringNamePtr p_classname,
                                                      GDExtensionClassInstancePtr p_instance);

/* object_get_class_name */
typedef GDExtensionBool (*GDExtensionInterfaceObjectGetClassName)(
    GDExtensionConstObjectPtr p_object, GDExtensionClassLibraryPtr p_library,
    GDExtensionUninitializedStringNamePtr r_class_name);

/* object_cast_to */
typedef GDExtensionObjectPtr (*GDExtensionInterfaceObjectCastTo)(GDExtensionConstObjectPtr p_object,
                                                                 void *p_class_tag);

/* object_get_instance_from_id */
typedef GDExtensionObjectPtr (*GDExtensionInterfaceObjectGetInstanceFromId)(
    GDObjectInstanceID p_instance_id);

/* object_get_instance_id */
typedef GDObjectInstanceID (*GDExtensionInterfaceObjectGetInstanceId)(
    GDExtensionConstObjectPtr p_object);

/* object_has_script_method */
typedef GDExtensionBool (*GDExtensionInterfaceObjectHasScriptMethod)(
    GDExtensionConstObjectPtr p_object, GDExtensionConstStringNamePtr p_method);

/* object_call_script_method */
typedef void (*GDExtensionInterfaceObjectCallScriptMethod)(
    GDExtensionObjectPtr p_object, GDExtensionConstStringNamePtr p_method,
    const GDExtensionConstVariantPtr *p_args, GDExtensionInt p_argument_count,
    GDExtensionUninitializedVariantPtr r_return, GDExtensionCallError *r_error);

/* ---- Interface: RefCounted ---- */

/* ref_get_object */
typedef GDExtensionObjectPtr (*GDExtensionInterfaceRefGetObject)(GDExtensionConstRefPtr p_ref);

/* ref_set_object */
typedef void (*GDExtensionInterfaceRefSetObject)(GDExtensionRefPtr p_ref,
                                                 GDExtensionObjectPtr p_object);

/* ---- Interface: script instances ---- */

/* script_instance_create (deprecated since 4.2) */
typedef GDExtensionScriptInstancePtr (*GDExtensionInterfaceScriptInstanceCreate)(
    const GDExtensionScriptInstanceInfo *p_info, GDExtensionScriptInstanceDataPtr p_instance_data);

/* script_instance_create2 (deprecated since 4.3) */
typedef GDExtensionScriptInstancePtr (*GDExtensionInterfaceScriptInstanceCreate2)(
    const GDExtensionScriptInstanceInfo2 *p_info, GDExtensionScriptInstanceDataPtr p_instance_data);

/* script_instance_create3 */
typedef GDExtensionScriptInstancePtr (*GDExtensionInterfaceScriptInstanceCreate3)(
    const GDExtensionScriptInstanceInfo3 *p_info, GDExtensionScriptInstanceDataPtr p_instance_data);

/* placeholder_script_instance_create */
typedef GDExtensionScriptInstancePtr (*GDExtensionInterfacePlaceHolderScriptInstanceCreate)(
    GDExtensionObjectPtr p_language, GDExtensionObjectPtr p_script, GDExtensionObjectPtr p_owner);

/* placeholder_script_instance_update */
typedef void (*GDExtensionInterfacePlaceHolderScriptInstanceUpdate)(
    GDExtensionScriptInstancePtr p_placeholder, GDExtensionConstTypePtr p_properties,
    GDExtensionConstTypePtr p_values);

/* object_get_script_instance */
typedef GDExtensionScriptInstanceDataPtr (*GDExtensionInterfaceObjectGetScriptInstance)(
    GDExtensionConstObjectPtr p_object, GDExtensionObjectPtr p_language);

/* ---- Interface: Callable ---- */

/* callable_custom_create (deprecated since 4.3) */
typedef void (*GDExtensionInterfaceCallableCustomCreate)(
    GDExtensionUninitializedTypePtr r_callable,
    GDExtensionCallableCustomInfo *p_callable_custom_info);

/* callable_custom_create2 */
typedef void (*GDExtensionInterfaceCallableCustomCreate2)(
    GDExtensionUninitializedTypePtr r_callable,
    GDExtensionCallableCustomInfo2 *p_callable_custom_info);

/* callable_custom_get_userdata */
typedef void *(*GDExtensionInterfaceCallableCustomGetUserData)(GDExtensionConstTypePtr p_callable,
                                                               void *p_token);

/* ---- Interface: ClassDB ---- */

/* classdb_construct_object (deprecated since 4.4) */
typedef GDExtensionObjectPtr (*GDExtensionInterfaceClassdbConstructObject)(
    GDExtensionConstStringNamePtr p_classname);

/* classdb_construct_object2 */
typedef GDExtensionObjectPtr (*GDExtensionInterfaceClassdbConstructObject2)(
    GDExtensionConstStringNamePtr p_classname);

/* classdb_get_method_bind */
typedef GDExtensionMethodBindPtr (*GDExtensionInterfaceClassdbGetMethodBind)(
    GDExtensionConstStringNamePtr p_classname, GDExtensionConstStringNamePtr p_methodname,
    GDExtensionInt p_hash);

/* classdb_get_class_tag */
typedef void *(*GDExtensionInterfaceClassdbGetClassTag)(GDExtensionConstStringNamePtr p_classname);

/* ---- Interface: registration of extension classes ---- */

/* classdb_register_extension_class (deprecated since 4.2) */
typedef void (*GDExtensionInterfaceClassdbRegisterExtensionClass)(
    GDExtensionClassLibraryPtr p_library, GDExtensionConstStringNamePtr p_class_name,
    GDExtensionConstStringNamePtr p_parent_class_name,
    const GDExtensionClassCreationInfo *p_extension_funcs);

/* classdb_register_extension_class2 (deprecated since 4.3) */
typedef void (*GDExtensionInterfaceClassdbRegisterExtensionClass2)(
    GDExtensionClassLibraryPtr p_library, GDExtensionConstStringNamePtr p_class_name,
    GDExtensionConstStringNamePtr p_parent_class_name,
    const GDExtensionClassCreationInfo2 *p_extension_funcs);

/* classdb_register_extension_class3 (deprecated since 4.4) */
typedef void (*GDExtensionInterfaceClassdbRegisterExtensionClass3)(
    GDExtensionClassLibraryPtr p_library, GDExtensionConstStringNamePtr p_class_name,
    GDExtensionConstStringNamePtr p_parent_class_name,
    const GDExtensionClassCreationInfo3 *p_extension_funcs);

/* classdb_register_extension_class4 */
typedef void (*GDExtensionInterfaceClassdbRegisterExtensionClass4)(
    GDExtensionClassLibraryPtr p_library, GDExtensionConstStringNamePtr p_class_name,
    GDExtensionConstStringNamePtr p_parent_class_name,
    const GDExtensionClassCreationInfo4 *p_extension_funcs);

/* classdb_register_extension_class_method */
typedef void (*GDExtensionInterfaceClassdbRegisterExtensionClassMethod)(
    GDExtensionClassLibraryPtr p_library, GDExtensionConstStringNamePtr p_class_name,
    const GDExtensionClassMethodInfo *p_method_info);

/* classdb_register_extension_class_virtual_method */
typedef void (*GDExtensionInterfaceClassdbRegisterExtensionClassVirtualMethod)(
    GDExtensionClassLibraryPtr p_library, GDExtensionConstStringNamePtr p_class_name,
    const GDExtensionClassVirtualMethodInfo *p_method_info);

/* classdb_register_extension_class_integer_constant */
typedef void (*GDExtensionInterfaceClassdbRegisterExtensionClassIntegerConstant)(
    GDExtensionClassLibraryPtr p_library, GDExtensionConstStringNamePtr p_class_name,
    GDExtensionConstStringNamePtr p_enum_name, GDExtensionConstStringNamePtr p_constant_name,
    GDExtensionInt p_constant_value, GDExtensionBool p_is_bitfield);

/* classdb_register_extension_class_property */
typedef void (*GDExtensionInterfaceClassdbRegisterExtensionClassProperty)(
    GDExtensionClassLibraryPtr p_library, GDExtensionConstStringNamePtr p_class_name,
    const GDExtensionPropertyInfo *p_info, GDExtensionConstStringNamePtr p_setter,
    GDExtensionConstStringNamePtr p_getter);

/* classdb_register_extension_class_property_indexed */
typedef void (*GDExtensionInterfaceClassdbRegisterExtensionClassPropertyIndexed)(
    GDExtensionClassLibraryPtr p_library, GDExtensionConstStringNamePtr p_class_name,
    const GDExtensionPropertyInfo *p_info, GDExtensionConstStringNamePtr p_setter,
    GDExtensionConstStringNamePtr p_getter, GDExtensionInt p_index);

/* classdb_register_extension_class_property_group */
typedef void (*GDExtensionInterfaceClassdbRegisterExtensionClassPropertyGroup)(
    GDExtensionClassLibraryPtr p_library, GDExtensionConstStringNamePtr p_class_name,
    GDExtensionConstStringPtr p_group_name, GDExtensionConstStringPtr p_prefix);

/* classdb_register_extension_class_property_subgroup */
typedef void (*GDExtensionInterfaceClassdbRegisterExtensionClassPropertySubgroup)(
    GDExtensionClassLibraryPtr p_library, GDExtensionConstStringNamePtr p_class_name,
    GDExtensionConstStringPtr p_subgroup_name, GDExtensionConstStringPtr p_prefix);

/* classdb_register_extension_class_signal */
typedef void (*GDExtensionInterfaceClassdbRegisterExtensionClassSignal)(
    GDExtensionClassLibraryPtr p_library, GDExtensionConstStringNamePtr p_class_name,
    GDExtensionConstStringNamePtr p_signal_name, const GDExtensionPropertyInfo *p_argument_info,
    GDExtensionInt p_argument_count);

/* classdb_unregister_extension_class */
typedef void (*GDExtensionInterfaceClassdbUnregisterExtensionClass)(
    GDExtensionClassLibraryPtr p_library, GDExtensionConstStringNamePtr p_class_name);

/* get_library_path */
typedef void (*GDExtensionInterfaceGetLibraryPath)(GDExtensionClassLibraryPtr p_library,
                                                   GDExtensionUninitializedStringPtr r_path);

/* editor_add_plugin */
typedef void (*GDExtensionInterfaceEditorAddPlugin)(GDExtensionConstStringNamePtr p_class_name);

/* editor_remove_plugin */
typedef void (*GDExtensionInterfaceEditorRemovePlugin)(GDExtensionConstStringNamePtr p_class_name);

/* editor_help_load_xml_from_utf8_chars */
typedef void (*GDExtensionsInterfaceEditorHelpLoadXmlFromUtf8Chars)(const char *p_data);

/* editor_help_load_xml_from_utf8_chars_and_len */
typedef void (*GDExtensionsInterfaceEditorHelpLoadXmlFromUtf8CharsAndLen)(const char *p_data,
                                                                          GDExtensionInt p_size);

#ifdef __cplusplus
}
#endif

#endif /* GDEXTENSION_INTERFACE_H */
