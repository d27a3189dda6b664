// Every builtin value type of the binding layer.
#pragma once

#include <godot_cpp/variant/char_string.hpp>
#include <godot_cpp/variant/packed_int32_array.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>
#include <godot_cpp/variant/string.hpp>
#include <godot_cpp/variant/string_name.hpp>
// Last: array.hpp and dictionary.hpp complete Variant, which holds all of the above.
#include <godot_cpp/variant/array.hpp>
#include <godot_cpp/variant/dictionary.hpp>
