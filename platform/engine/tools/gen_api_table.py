#!/usr/bin/env python3
"""Writes platform/engine/src/builtins/api_table.gen.inc: the engine API facts a GDExtension binding
looks up, read from the engine's own API description (extension_api.json, as the engine writes it
with --dump-extension-api).

The facts gathered are what the engine answers for:
  * builtin methods (variant type, method name, hash, static, vararg, return and argument types),
  * constructors (variant type, index, argument types) and destructors,
  * operator evaluators (operator, left type, right type, result type),
  * members (variant type, name, type) and constants (variant type, name, type, value; the values
    of the types' enums are int constants),
  * utility functions (name, hash, vararg, return and argument types),
  * every engine class with the class it inherits, and the methods of every engine class (class,
    method name, hash, vararg, return and argument types; virtual methods are the extension's to
    implement and have no bind).

The hashes are the engine's own (an engine refuses a lookup with any other hash). The output holds
data only, as X-macro rows.

Usage: gen_api_table.py [EXTENSION_API_JSON] [-o OUTPUT] [--check]
  EXTENSION_API_JSON defaults to ../shared/godot-cpp/gdextension/extension_api.json relative to the
  repository root. --check writes nothing and fails when OUTPUT differs from what would be written.
"""

import argparse
import json
import pathlib
import re
import sys

REPO_ROOT = pathlib.Path(__file__).resolve().parents[3]
DEFAULT_SOURCE = REPO_ROOT.parent / "shared" / "godot-cpp" / "gdextension" / "extension_api.json"
DEFAULT_OUTPUT = REPO_ROOT / "platform" / "engine" / "src" / "builtins" / "api_table.gen.inc"

# The builtin types by the names the description gives them, as GDExtensionVariantType names
# without their prefix. "Variant" (and a missing right operand) is NIL.
VARIANT_TYPES = {
    "Nil": "NIL", "Variant": "NIL", "bool": "BOOL", "int": "INT", "float": "FLOAT",
    "String": "STRING", "Vector2": "VECTOR2", "Vector2i": "VECTOR2I", "Rect2": "RECT2",
    "Rect2i": "RECT2I", "Vector3": "VECTOR3", "Vector3i": "VECTOR3I", "Transform2D": "TRANSFORM2D",
    "Vector4": "VECTOR4", "Vector4i": "VECTOR4I", "Plane": "PLANE", "Quaternion": "QUATERNION",
    "AABB": "AABB", "Basis": "BASIS", "Transform3D": "TRANSFORM3D", "Projection": "PROJECTION",
    "Color": "COLOR", "StringName": "STRING_NAME", "NodePath": "NODE_PATH", "RID": "RID",
    "Object": "OBJECT", "Callable": "CALLABLE", "Signal": "SIGNAL", "Dictionary": "DICTIONARY",
    "Array": "ARRAY", "PackedByteArray": "PACKED_BYTE_ARRAY",
    "PackedInt32Array": "PACKED_INT32_ARRAY", "PackedInt64Array": "PACKED_INT64_ARRAY",
    "PackedFloat32Array": "PACKED_FLOAT32_ARRAY", "PackedFloat64Array": "PACKED_FLOAT64_ARRAY",
    "PackedStringArray": "PACKED_STRING_ARRAY", "PackedVector2Array": "PACKED_VECTOR2_ARRAY",
    "PackedVector3Array": "PACKED_VECTOR3_ARRAY", "PackedColorArray": "PACKED_COLOR_ARRAY",
    "PackedVector4Array": "PACKED_VECTOR4_ARRAY",
}

# The operators by the names the description gives them, as GDExtensionVariantOperator names
# without their prefix.
OPERATORS = {
    "==": "EQUAL", "!=": "NOT_EQUAL", "<": "LESS", "<=": "LESS_EQUAL", ">": "GREATER",
    ">=": "GREATER_EQUAL", "+": "ADD", "-": "SUBTRACT", "*": "MULTIPLY", "/": "DIVIDE",
    "unary-": "NEGATE", "unary+": "POSITIVE", "%": "MODULE", "**": "POWER", "<<": "SHIFT_LEFT",
    ">>": "SHIFT_RIGHT", "&": "BIT_AND", "|": "BIT_OR", "^": "BIT_XOR", "~": "BIT_NEGATE",
    "and": "AND", "or": "OR", "xor": "XOR", "not": "NOT", "in": "IN",
}


class Unknown(Exception):
    pass


def engine_type(name):
    """The engine type name of a type as the description spells it ('' for none): enums and
    bitfields travel as int, typed arrays and dictionaries as Array and Dictionary, engine classes
    as Object; native pointers keep their C spelling."""
    if not name:
        return ""
    if name.startswith(("enum::", "bitfield::")):
        return "int"
    if name.startswith("typedarray::"):
        return "Array"
    if name.startswith("typeddictionary::"):
        return "Dictionary"
    if "*" in name:
        return name
    if name in VARIANT_TYPES:
        return "Variant" if name == "Nil" else name
    return "Object"


def variant_type(name):
    try:
        return VARIANT_TYPES[name]
    except KeyError:
        raise Unknown(f"builtin type {name!r}") from None


def arguments(entry):
    return ",".join(engine_type(a["type"]) for a in entry.get("arguments", []))


def cstr(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def flag(value):
    return "true" if value else "false"


def rows(api):
    """The X-macro rows of every kind, as (macro, [argument text...]) in the description's order."""
    out = {kind: [] for kind in MACROS}
    for builtin in api["builtin_classes"]:
        vtype = variant_type(builtin["name"])
        for method in builtin.get("methods", []):
            out["ORVANE_API_BUILTIN_METHOD"].append([
                vtype, cstr(method["name"]), str(method["hash"]), flag(method["is_static"]),
                flag(method["is_vararg"]), cstr(engine_type(method.get("return_type", ""))),
                cstr(arguments(method))])
        for constructor in builtin.get("constructors", []):
            out["ORVANE_API_CONSTRUCTOR"].append(
                [vtype, str(constructor["index"]), cstr(arguments(constructor))])
        if builtin.get("has_destructor"):
            out["ORVANE_API_DESTRUCTOR"].append([vtype])
        seen = set()
        for operator in builtin.get("operators", []):
            if operator["name"] not in OPERATORS:
                raise Unknown(f"operator {operator['name']!r} of {builtin['name']}")
            key = (OPERATORS[operator["name"]], vtype, variant_type(operator.get("right_type", "Nil")))
            if key in seen:
                raise Unknown(f"operator {operator['name']!r} of {builtin['name']} twice")
            seen.add(key)
            out["ORVANE_API_OPERATOR"].append([*key, variant_type(operator["return_type"])])
        for member in builtin.get("members", []):
            out["ORVANE_API_MEMBER"].append(
                [vtype, cstr(member["name"]), cstr(engine_type(member["type"]))])
        for constant in builtin.get("constants", []):
            out["ORVANE_API_CONSTANT"].append([vtype, cstr(constant["name"]),
                                               cstr(engine_type(constant["type"])),
                                               cstr(str(constant["value"]))])
        for enum in builtin.get("enums", []):
            for value in enum["values"]:
                out["ORVANE_API_CONSTANT"].append(
                    [vtype, cstr(value["name"]), cstr("int"), cstr(str(value["value"]))])
    for function in api["utility_functions"]:
        out["ORVANE_API_UTILITY_FUNCTION"].append([
            cstr(function["name"]), str(function["hash"]), flag(function["is_vararg"]),
            cstr(engine_type(function.get("return_type", ""))), cstr(arguments(function))])
    for engine_class in api["classes"]:
        out["ORVANE_API_CLASS"].append(
            [cstr(engine_class["name"]), cstr(engine_class.get("inherits", ""))])
        for method in engine_class.get("methods", []):
            if method.get("is_virtual"):
                continue
            returned = method.get("return_value", {}).get("type", "")
            out["ORVANE_API_CLASS_METHOD"].append([
                cstr(engine_class["name"]), cstr(method["name"]), str(method["hash"]),
                flag(method["is_vararg"]), cstr(engine_type(returned)), cstr(arguments(method))])
    return out


MACROS = {
    "ORVANE_API_BUILTIN_METHOD": ("(type, name, hash, is_static, is_vararg, ret, args)",
                                  "builtin methods"),
    "ORVANE_API_CONSTRUCTOR": ("(type, index, args)", "constructors"),
    "ORVANE_API_DESTRUCTOR": ("(type)", "destructors"),
    "ORVANE_API_OPERATOR": ("(op, left, right, result)", "operator evaluators"),
    "ORVANE_API_MEMBER": ("(type, name, member_type)", "members"),
    "ORVANE_API_CONSTANT": ("(type, name, constant_type, value)", "constants"),
    "ORVANE_API_UTILITY_FUNCTION": ("(name, hash, is_vararg, ret, args)", "utility functions"),
    "ORVANE_API_CLASS": ("(class_name, parent)", "engine classes"),
    "ORVANE_API_CLASS_METHOD": ("(class_name, name, hash, is_vararg, ret, args)",
                                "engine class methods"),
}

HEADER = """\
// Generated by platform/engine/tools/gen_api_table.py from the engine's API description
// ({version}). Do not edit: run the script again.
//
// Data only, as X-macro rows. Define the row macros you need before including this
// file; the others expand to nothing, and all of them are undefined at its end.
//   ORVANE_API_BUILTIN_METHOD(TYPE, "name", hash, is_static, is_vararg, "return",
//                             "arg,...")
//   ORVANE_API_CONSTRUCTOR(TYPE, index, "arg,...")
//   ORVANE_API_DESTRUCTOR(TYPE)
//   ORVANE_API_OPERATOR(OP, LEFT, RIGHT, RESULT)   RIGHT NIL: a Variant or no operand
//   ORVANE_API_MEMBER(TYPE, "name", "type")
//   ORVANE_API_CONSTANT(TYPE, "name", "type", "value")   value as the description writes it
//   ORVANE_API_UTILITY_FUNCTION("name", hash, is_vararg, "return", "arg,...")
//   ORVANE_API_CLASS("Class", "Parent")   "" for Object, which inherits nothing
//   ORVANE_API_CLASS_METHOD("Class", "name", hash, is_vararg, "return", "arg,...")
// TYPE, LEFT, RIGHT and RESULT are GDExtensionVariantType names without their prefix, OP a
// GDExtensionVariantOperator name without its prefix. "return" and "arg" are engine type
// names ("int", "float", "bool", "String", "Variant", "Object", ...; enums are int, typed
// arrays Array, engine classes Object, native pointers keep their C spelling); an empty
// return means none. Vararg entries take Variants after the arguments listed.
// clang-format off"""


def render(api):
    header = api.get("header", {})
    lines = HEADER.format(version=header.get("version_full_name", "unknown version")).split("\n")
    for macro, (params, _) in MACROS.items():
        lines += [f"#ifndef {macro}", f"#define {macro}{params}", "#endif"]
    table = rows(api)
    for macro, (_, title) in MACROS.items():
        lines.append("")
        lines.append(f"// {len(table[macro])} {title}")
        lines += [f"{macro}({', '.join(row)})" for row in table[macro]]
    lines.append("")
    lines.append("// clang-format on")
    lines += [f"#undef {macro}" for macro in MACROS]
    counts = ", ".join(f"{title} {len(table[macro])}" for macro, (_, title) in MACROS.items())
    return "\n".join(lines) + "\n", counts


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source", nargs="?", default=str(DEFAULT_SOURCE),
                        help="the engine's extension_api.json (default: %(default)s)")
    parser.add_argument("-o", "--output", default=str(DEFAULT_OUTPUT))
    parser.add_argument("--check", action="store_true",
                        help="fail when the output file differs from what would be written")
    options = parser.parse_args()
    try:
        api = json.loads(pathlib.Path(options.source).read_text(encoding="utf-8"))
        text, counts = render(api)
    except (OSError, ValueError, KeyError) as error:
        sys.exit(f"gen_api_table.py: cannot read {options.source}: {error}")
    except Unknown as error:
        sys.exit(f"gen_api_table.py: {options.source}: unknown {error}")
    output = pathlib.Path(options.output)
    if options.check:
        current = output.read_text(encoding="utf-8") if output.exists() else ""
        if current != text:
            sys.exit(f"gen_api_table.py: {output} is not what {options.source} gives; "
                     "run platform/engine/tools/gen_api_table.py again")
        print(f"{output} is up to date ({counts})")
        return
    output.write_text(text, encoding="utf-8")
    print(counts)


if __name__ == "__main__":
    main()
