// Readable GoogleTest failure messages for the binding layer's values.
#pragma once

#include <godot_cpp/variant/variant.hpp>

#include <ostream>
#include <string>

namespace godot {

inline void PrintTo(const String &p_text, std::ostream *p_out) {
    const CharString utf8 = p_text.utf8();
    *p_out << '"' << std::string(utf8.get_data(), static_cast<size_t>(utf8.length())) << '"';
}

inline void PrintTo(const Variant &p_value, std::ostream *p_out) {
    *p_out << Variant::get_type_name(p_value.get_type()).utf8().get_data() << '(';
    PrintTo(p_value.stringify(), p_out);
    *p_out << ')';
}

}  // namespace godot
