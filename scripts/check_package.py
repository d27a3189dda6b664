#!/usr/bin/env python3
"""Checks a release package made by scripts/package.sh: an addons/ folder whose every plug-in holds
its .gdextension file, LICENSE and each library that file names, for every platform the package
ships (Windows x86_64, Linux x86_64 and arm64, macOS), both template_debug and template_release;
nothing else is in it. Each library must also be of its platform's kind (PE, ELF of its
architecture, universal Mach-O), read from its first bytes.

Usage: check_package.py PACKAGE.zip
"""

import configparser
import sys
import zipfile

PLUGINS = ("orvane_vm", "orvane_terrain")
# The entries every plug-in lists, with the kind of file each names.
ENTRIES = {
    "windows.debug.x86_64": "pe",
    "windows.release.x86_64": "pe",
    "linux.debug.x86_64": "elf-x86_64",
    "linux.release.x86_64": "elf-x86_64",
    "linux.debug.arm64": "elf-aarch64",
    "linux.release.arm64": "elf-aarch64",
    "macos.debug": "macho-universal",
    "macos.release": "macho-universal",
}


def kind(data):
    if data[:2] == b"MZ":
        return "pe"
    if data[:4] == b"\x7fELF":
        machine = int.from_bytes(data[18:20], "little")
        return {62: "elf-x86_64", 183: "elf-aarch64"}.get(machine, f"elf-{machine}")
    if data[:4] == b"\xca\xfe\xba\xbe":
        return "macho-universal"
    return "unknown"


def check(path):
    problems = []
    with zipfile.ZipFile(path) as package:
        names = set(package.namelist())
        expected = set()
        for plugin in PLUGINS:
            folder = f"addons/{plugin}"
            gdextension = f"{folder}/{plugin}.gdextension"
            expected |= {gdextension, f"{folder}/LICENSE"}
            if gdextension not in names:
                problems.append(f"no {gdextension}")
                continue
            config = configparser.ConfigParser(comment_prefixes=(";", "#"))
            config.read_string(package.read(gdextension).decode("utf-8"))
            if config.get("configuration", "entry_symbol", fallback="").strip('"') != \
                    f"{plugin}_library_init":
                problems.append(f"{gdextension}: entry_symbol is not {plugin}_library_init")
            libraries = dict(config.items("libraries")) if config.has_section("libraries") else {}
            for entry, want in ENTRIES.items():
                if entry not in libraries:
                    problems.append(f"{gdextension} has no {entry} entry")
                    continue
                library = libraries[entry].strip('"').removeprefix("res://")
                expected.add(library)
                if library not in names:
                    problems.append(f"{gdextension} names {library}, which the package lacks")
                    continue
                found = kind(package.read(library)[:64])
                if found != want:
                    problems.append(f"{library} is {found}, not {want}")
            if f"{folder}/LICENSE" in names and \
                    not package.read(f"{folder}/LICENSE").startswith(b"MIT License"):
                problems.append(f"{folder}/LICENSE is not the MIT licence")
        for name in sorted(names - expected):
            problems.append(f"{name} is in the package but named by no .gdextension file")
        for name in sorted(expected - names):
            if name.endswith("LICENSE"):
                problems.append(f"no {name}")
    return problems


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.splitlines()[-1])
    problems = check(sys.argv[1])
    for problem in problems:
        print(f"check_package: {problem}", file=sys.stderr)
    if problems:
        sys.exit(1)
    print(f"check_package: {sys.argv[1]}: {len(PLUGINS)} plug-ins, {len(ENTRIES)} entries each")


if __name__ == "__main__":
    main()
