// The binding layer writes the engine's hashes and indexes of what it looks up by hand (its lists
// in builtin_bindings.hpp and classes/class_methods.hpp); each must be what the engine's own API
// description says, as the host's table has it.
#include "builtins/api_table.hpp"
#include "classes/class_methods.hpp"
#include "variant/builtin_bindings.hpp"

#include <gtest/gtest.h>

namespace {

using namespace orvane::engine::builtins;

// The list macro applies the macro it is given to each of its entries, so an entry added to the
// layer is tested without a change here.
TEST(BindingHashes, EveryBuiltinMethodOfTheLayerIsTheEnginesWithItsHash) {
// The type is pasted into a constant, so a misspelt one does not compile. The method name becomes
// a string and is looked up with its hash at run time. The class name serves the message only.
#define ORVANE_CHECK_METHOD(m_class, m_type, m_name, m_hash)                                    \
    EXPECT_NE(find_builtin_method(GDEXTENSION_VARIANT_TYPE_##m_type, #m_name, m_hash), nullptr) \
        << #m_class "." #m_name " " #m_hash;
    ORVANE_BUILTIN_METHODS(ORVANE_CHECK_METHOD)
#undef ORVANE_CHECK_METHOD
}

TEST(BindingHashes, EveryUtilityFunctionOfTheLayerIsTheEnginesWithItsHash) {
// Utility functions belong to no type, so the name and the hash are the whole key.
#define ORVANE_CHECK_UTILITY(m_name, m_hash) \
    EXPECT_NE(find_utility_function(#m_name, m_hash), nullptr) << #m_name " " #m_hash;
    ORVANE_UTILITY_FUNCTIONS(ORVANE_CHECK_UTILITY)
#undef ORVANE_CHECK_UTILITY
}

TEST(BindingHashes, EveryClassMethodOfTheLayerIsTheEnginesWithItsHash) {
// Here the class name is part of the lookup and is passed as a string, so a misspelt class shows
// up as a failed expectation and not as a compile error.
#define ORVANE_CHECK_CLASS_METHOD(m_class, m_name, m_hash)           \
    EXPECT_NE(find_class_method(#m_class, #m_name, m_hash), nullptr) \
        << #m_class "." #m_name " " #m_hash;
    ORVANE_CLASS_METHODS(ORVANE_CHECK_CLASS_METHOD)
#undef ORVANE_CHECK_CLASS_METHOD
}

TEST(BindingHashes, EveryConstructorDestructorAndOperatorOfTheLayerIsTheEngines) {
// Constructors have no name or hash and are found by type and index. Destructors need the type
// alone, and operators need the operator with both operand types, in left and right order.
#define ORVANE_CHECK_CONSTRUCTOR(m_class, m_type, m_index)                           \
    EXPECT_NE(find_constructor(GDEXTENSION_VARIANT_TYPE_##m_type, m_index), nullptr) \
        << #m_class " constructor " #m_index;
    ORVANE_BUILTIN_CONSTRUCTORS(ORVANE_CHECK_CONSTRUCTOR)
#undef ORVANE_CHECK_CONSTRUCTOR
#define ORVANE_CHECK_DESTRUCTOR(m_class, m_type) \
    EXPECT_NE(find_destructor(GDEXTENSION_VARIANT_TYPE_##m_type), nullptr) << #m_class;
    ORVANE_BUILTIN_DESTRUCTORS(ORVANE_CHECK_DESTRUCTOR)
#undef ORVANE_CHECK_DESTRUCTOR
#define ORVANE_CHECK_OPERATOR(m_left, m_left_type, m_op, m_right, m_right_type)                    \
    EXPECT_NE(find_operator(GDEXTENSION_VARIANT_OP_##m_op, GDEXTENSION_VARIANT_TYPE_##m_left_type, \
                            GDEXTENSION_VARIANT_TYPE_##m_right_type),                              \
              nullptr)                                                                             \
        << #m_left " " #m_op " " #m_right;
    ORVANE_BUILTIN_OPERATORS(ORVANE_CHECK_OPERATOR)
#undef ORVANE_CHECK_OPERATOR
}

}  // namespace
