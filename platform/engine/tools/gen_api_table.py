#!/usr/bin/env python3
"""Writes platform/engine/src/builtins/api_table.gen.inc: the engine API facts a GDExtension binding
looks up by name, read from godot-cpp's generated sources.

The facts gathered are what the engine answers for:
  * builtin methods (variant type, method name, hash, static, vararg, return and argument types),
  * constructors (variant type, index, argument types) and destructors,
  * operator evaluators (operator, left type, right type, result type),
  * utility functions (name, hash, vararg, return and argument types),
  * the methods of the engine classes Object, RefCounted, ProjectSettings and ClassDB
    (class, method name, hash, vararg, return and argument types).

The hashes are the engine's own (an engine refuses a lookup with any other hash). The output holds
data only, as X-macro rows.

Usage: gen_api_table.py [GODOT_CPP_DIR] [-o OUTPUT]
  GODOT_CPP_DIR defaults to ../shared/godot-cpp relative to the repository root.
"""

import argparse
import pathlib
import re
import sys

REPO_ROOT = pathlib.Path(__file__).resolve().parents[3]
DEFAULT_SOURCE = REPO_ROOT.parent / "shared" / "godot-cpp"
DEFAULT_OUTPUT = REPO_ROOT / "platform" / "engine" / "src" / "builtins" / "api_table.gen.inc"

ENGINE_CLASS_FILES = ["object", "ref_counted", "project_settings", "class_db_singleton"]

# The value types by their engine names, as the binding spells them in signatures.
BUILTIN_NAMES = {
    "Variant", "String", "Vector2", "Vector2i", "Rect2", "Rect2i", "Vector3", "Vector3i",
    "Transform2D", "Vector4", "Vector4i", "Plane", "Quaternion", "AABB", "Basis", "Transform3D",
    "Projection", "Color", "StringName", "NodePath", "RID", "Callable", "Signal", "Dictionary",
    "Array", "PackedByteArray", "PackedInt32Array", "PackedInt64Array", "PackedFloat32Array",
    "PackedFloat64Array", "PackedStringArray", "PackedVector2Array", "PackedVector3Array",
    "PackedColorArray", "PackedVector4Array",
}
INT_NAMES = {"int64_t", "int32_t", "int16_t", "int8_t", "uint64_t", "uint32_t", "uint16_t",
             "uint8_t", "int", "GDExtensionInt", "ObjectID"}
FLOAT_NAMES = {"double", "float", "real_t"}

# A top-level function definition: return type, owner, name, parameters, and the body up to the
# closing brace in column 0.
DEFINITION = re.compile(
    r"^(?P<ret>[A-Za-z_][\w:<>, ]*?[\s*&]+)?(?P<owner>\w+)::(?P<name>~?\w+|operator\S+?)"
    r"\((?P<params>[^)]*)\)(?P<const> const)? \{\n(?P<body>.*?)^\}",
    re.MULTILINE | re.DOTALL)


class Unknown(Exception):
    pass


def godot_type(cpp):
    """The engine name of a C++ type as godot-cpp spells it in a signature ('' for void)."""
    text = cpp.replace("const ", "").replace("&", "").strip()
    if text in ("", "void"):
        return ""
    if text.endswith("*"):
        return "Object"
    if text.startswith("Ref<"):
        return "Object"
    if text.startswith("TypedArray<"):
        return "Array"
    if text.startswith("TypedDictionary<"):
        return "Dictionary"
    if text.startswith("BitField<"):
        return "int"
    if text in INT_NAMES:
        return "int"
    if text in FLOAT_NAMES:
        return "float"
    if text == "bool":
        return "bool"
    if text in BUILTIN_NAMES:
        return text
    # Enums (Error, Variant::Type, Object::ConnectFlags ...) travel as int.
    if "::" in text or text in ("Error", "Side", "Corner", "ClockDirection", "EulerOrder"):
        return "int"
    raise Unknown(cpp)


def parameter_types(params):
    """The engine types of a parameter list, and whether it is the vararg form."""
    params = params.strip()
    if not params:
        return [], False
    if "const Variant **" in params:
        return [], True
    types = []
    for param in params.split(","):
        param = param.strip()
        match = re.match(r"(.*?)(\w+)$", param)
        if not match:
            raise Unknown(param)
        types.append(godot_type(match.group(1)))
    return types, False


def definitions(text):
    return list(DEFINITION.finditer(text))


def cstr(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def read_variant_file(path, vararg_header):
    """Rows of one builtin type's generated source."""
    text = path.read_text()
    methods, constructors, destructors, operators = [], [], [], []

    defs = definitions(text)
    by_method = {}
    by_constructor = {}
    by_operator = {}
    for d in defs:
        if "init_bindings" in d.group("name"):
            continue
        body = d.group("body")
        for m in re.finditer(r"_method_bindings\.method_(\w+)\b", body):
            by_method.setdefault(m.group(1), d)
        for m in re.finditer(r"_method_bindings\.constructor_(\d+)\b", body):
            if d.group("name") == d.group("owner"):
                by_constructor.setdefault(int(m.group(1)), d)
        for m in re.finditer(r"_method_bindings\.(operator_\w+)\b", body):
            by_operator.setdefault(m.group(1), d)

    for m in re.finditer(
            r"_gde_name = StringName\(\"(\w+)\"\);\s*_method_bindings\.method_(\w+) = "
            r"internal::gdextension_interface_variant_get_ptr_builtin_method\("
            r"GDEXTENSION_VARIANT_TYPE_(\w+), _gde_name\._native_ptr\(\), (\d+)\);", text):
        name, field, vtype, hash_value = m.group(1), m.group(2), m.group(3), int(m.group(4))
        d = by_method.get(field)
        if d is None:
            # Vararg methods are templates in the vararg header: fixed parameters, then Variants.
            v = re.search(r"^(.*?)\b\w+::" + re.escape(name) + r"\((.*?)const Args &\.\.\.p_args\)",
                          vararg_header, re.MULTILINE)
            if v is None:
                raise Unknown(f"{vtype}.{name}: no definition")
            fixed, _ = parameter_types(v.group(2).rstrip().rstrip(","))
            methods.append((vtype, name, hash_value, False, True, godot_type(v.group(1)), fixed))
            continue
        args, vararg = parameter_types(d.group("params"))
        is_static = re.search(r"method_" + re.escape(field) + r", nullptr", d.group("body"))
        methods.append((vtype, name, hash_value, bool(is_static), vararg,
                        godot_type(d.group("ret") or ""), args))

    for m in re.finditer(r"variant_get_ptr_constructor\(GDEXTENSION_VARIANT_TYPE_(\w+), (\d+)\)",
                         text):
        vtype, index = m.group(1), int(m.group(2))
        d = by_constructor.get(index)
        if d is None:
            raise Unknown(f"{vtype} constructor {index}: no definition")
        args, _ = parameter_types(d.group("params"))
        constructors.append((vtype, index, args))

    for m in re.finditer(r"variant_get_ptr_destructor\(GDEXTENSION_VARIANT_TYPE_(\w+)\)", text):
        destructors.append(m.group(1))

    for m in re.finditer(
            r"_method_bindings\.(operator_\w+) = internal::gdextension_interface_variant_get_ptr_"
            r"operator_evaluator\(GDEXTENSION_VARIANT_OP_(\w+), GDEXTENSION_VARIANT_TYPE_(\w+), "
            r"GDEXTENSION_VARIANT_TYPE_(\w+)\);", text):
        field, op, left, right = m.groups()
        d = by_operator.get(field)
        if d is None:
            # The binding has no C++ operator for 'in'; the engine answers it with a bool.
            if op != "IN":
                raise Unknown(f"{left} {op} {right}: no definition")
            result = "bool"
        else:
            ret = re.search(r"_call_builtin_operator_ptr<([^>]+)>", d.group("body"))
            result = "bool" if ret.group(1) == "int8_t" else godot_type(ret.group(1))
        operators.append((op, left, right, result))
    return methods, constructors, destructors, operators


def read_utility_functions(path):
    text = path.read_text()
    rows = []
    for d in definitions(text):
        m = re.search(r"variant_get_ptr_utility_function\(StringName\(\"(\w+)\"\)\._native_ptr\(\), "
                      r"(\d+)\)", d.group("body"))
        if not m:
            continue
        args, vararg = parameter_types(d.group("params"))
        rows.append((m.group(1), int(m.group(2)), vararg, godot_type(d.group("ret") or ""), args))
    return rows


def read_engine_class(source, stem):
    header = (source / "gen" / "include" / "godot_cpp" / "classes" / (stem + ".hpp")).read_text()
    alias = re.search(r"GDEXTENSION_CLASS_ALIAS\((\w+), (\w+),", header)
    plain = re.search(r"GDEXTENSION_CLASS\((\w+),", header)
    engine_name = alias.group(2) if alias else plain.group(1)
    text = (source / "gen" / "src" / "classes" / (stem + ".cpp")).read_text()
    rows = []
    for d in definitions(text):
        m = re.search(r"classdb_get_method_bind\(\w+::get_class_static\(\)\._native_ptr\(\), "
                      r"StringName\(\"(\w+)\"\)\._native_ptr\(\), (\d+)\)", d.group("body"))
        if not m:
            continue
        args, vararg = parameter_types(d.group("params"))
        ret = d.group("ret") or ""
        rows.append((engine_name, m.group(1), int(m.group(2)), vararg, godot_type(ret), args))
    return rows


def flag(value):
    return "true" if value else "false"


def write(out, source):
    variant_dir = source / "gen" / "src" / "variant"
    vararg_header = (source / "gen" / "include" / "godot_cpp" / "variant" /
                     "builtin_vararg_methods.hpp").read_text()
    methods, constructors, destructors, operators = [], [], [], []
    for path in sorted(variant_dir.glob("*.cpp")):
        if path.name == "utility_functions.cpp":
            continue
        m, c, d, o = read_variant_file(path, vararg_header)
        methods += m
        constructors += c
        destructors += d
        operators += o
    utilities = read_utility_functions(variant_dir / "utility_functions.cpp")
    class_methods = []
    for stem in ENGINE_CLASS_FILES:
        class_methods += read_engine_class(source, stem)

    lines = [
        "// Generated by platform/engine/tools/gen_api_table.py from godot-cpp's generated",
        "// bindings (the Godot 4.4 API). Do not edit: run the script again.",
        "//",
        "// Data only, as X-macro rows. Define the row macros you need before including this",
        "// file; the others expand to nothing, and all of them are undefined at its end.",
        "//   ORVANE_API_BUILTIN_METHOD(TYPE, \"name\", hash, is_static, is_vararg, \"return\",",
        "//                             \"arg,...\")",
        "//   ORVANE_API_CONSTRUCTOR(TYPE, index, \"arg,...\")",
        "//   ORVANE_API_DESTRUCTOR(TYPE)",
        "//   ORVANE_API_OPERATOR(OP, LEFT, RIGHT, RESULT)   RIGHT NIL: a Variant or no operand",
        "//   ORVANE_API_UTILITY_FUNCTION(\"name\", hash, is_vararg, \"return\", \"arg,...\")",
        "//   ORVANE_API_CLASS_METHOD(\"Class\", \"name\", hash, is_vararg, \"return\", \"arg,...\")",
        "// TYPE, LEFT, RIGHT and RESULT are GDExtensionVariantType names without their prefix, OP a",
        "// GDExtensionVariantOperator name without its prefix. \"return\" and \"arg\" are engine type",
        "// names (\"int\", \"float\", \"bool\", \"String\", \"Variant\", \"Object\", ...); an empty",
        "// return means none. Vararg entries take Variants.",
        "// clang-format off",
    ]
    macros = ["ORVANE_API_BUILTIN_METHOD", "ORVANE_API_CONSTRUCTOR", "ORVANE_API_DESTRUCTOR",
              "ORVANE_API_OPERATOR", "ORVANE_API_UTILITY_FUNCTION", "ORVANE_API_CLASS_METHOD"]
    params = {
        "ORVANE_API_BUILTIN_METHOD": "(type, name, hash, is_static, is_vararg, ret, args)",
        "ORVANE_API_CONSTRUCTOR": "(type, index, args)",
        "ORVANE_API_DESTRUCTOR": "(type)",
        "ORVANE_API_OPERATOR": "(op, left, right, result)",
        "ORVANE_API_UTILITY_FUNCTION": "(name, hash, is_vararg, ret, args)",
        "ORVANE_API_CLASS_METHOD": "(class_name, name, hash, is_vararg, ret, args)",
    }
    for macro in macros:
        lines += [f"#ifndef {macro}", f"#define {macro}{params[macro]}", "#endif"]

    lines.append("")
    lines.append(f"// {len(methods)} builtin methods")
    for vtype, name, hash_value, is_static, vararg, ret, args in methods:
        lines.append(f"ORVANE_API_BUILTIN_METHOD({vtype}, {cstr(name)}, {hash_value}, "
                     f"{flag(is_static)}, {flag(vararg)}, {cstr(ret)}, {cstr(','.join(args))})")
    lines.append("")
    lines.append(f"// {len(constructors)} constructors")
    for vtype, index, args in constructors:
        lines.append(f"ORVANE_API_CONSTRUCTOR({vtype}, {index}, {cstr(','.join(args))})")
    lines.append("")
    lines.append(f"// {len(destructors)} destructors")
    for vtype in destructors:
        lines.append(f"ORVANE_API_DESTRUCTOR({vtype})")
    lines.append("")
    lines.append(f"// {len(operators)} operator evaluators")
    for op, left, right, result in operators:
        lines.append(f"ORVANE_API_OPERATOR({op}, {left}, {right}, {result_token(result)})")
    lines.append("")
    lines.append(f"// {len(utilities)} utility functions")
    for name, hash_value, vararg, ret, args in utilities:
        lines.append(f"ORVANE_API_UTILITY_FUNCTION({cstr(name)}, {hash_value}, {flag(vararg)}, "
                     f"{cstr(ret)}, {cstr(','.join(args))})")
    lines.append("")
    lines.append(f"// {len(class_methods)} engine class methods")
    for class_name, name, hash_value, vararg, ret, args in class_methods:
        lines.append(f"ORVANE_API_CLASS_METHOD({cstr(class_name)}, {cstr(name)}, {hash_value}, "
                     f"{flag(vararg)}, {cstr(ret)}, {cstr(','.join(args))})")
    lines.append("")
    lines.append("// clang-format on")
    for macro in macros:
        lines.append(f"#undef {macro}")
    out.write_text("\n".join(lines) + "\n")
    return len(methods), len(constructors), len(destructors), len(operators), len(utilities), \
        len(class_methods)


def result_token(result):
    """The GDExtensionVariantType name (without prefix) of an engine type name."""
    special = {"bool": "BOOL", "int": "INT", "float": "FLOAT", "Variant": "NIL",
               "Object": "OBJECT", "AABB": "AABB", "RID": "RID"}
    if result in special:
        return special[result]
    token = re.sub(r"(?<=[a-z0-9])(?=[A-Z])", "_", result).upper()
    # Vector2i -> VECTOR2I, PackedInt32Array -> PACKED_INT32_ARRAY, Transform2D -> TRANSFORM2D
    return token.replace("2_D", "2D").replace("3_D", "3D")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source", nargs="?", default=str(DEFAULT_SOURCE),
                        help="godot-cpp folder with gen/ (default: %(default)s)")
    parser.add_argument("-o", "--output", default=str(DEFAULT_OUTPUT))
    options = parser.parse_args()
    source = pathlib.Path(options.source)
    if not (source / "gen" / "src" / "variant").is_dir():
        sys.exit(f"gen_api_table.py: {source} has no gen/src/variant")
    try:
        counts = write(pathlib.Path(options.output), source)
    except Unknown as error:
        sys.exit(f"gen_api_table.py: cannot read {error}")
    print("methods %d, constructors %d, destructors %d, operators %d, utilities %d, "
          "class methods %d" % counts)


if __name__ == "__main__":
    main()
