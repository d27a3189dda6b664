// A small stand-in for inih's ini_parse_string, for targets without the inih package (Debian
// packages none for mingw-w64): the same entry point and results, with the options of Debian's
// build (comments after ';' or '#' at a line's start and after whitespace and ';' within a line,
// indented lines continuing the previous value, a UTF-8 BOM skipped, lines of INI_MAX_LINE). The
// tests check it against the package (tests/engine/inih).
#pragma once

#define INI_MAX_LINE 200

typedef int (*ini_handler)(void *user, const char *section, const char *name, const char *value);

// Calls p_handler for each name = value (or name: value) entry in order, with its section. Returns
// 0, or the number of the first line that holds a syntax error or whose handler returned 0.
int ini_parse_string(const char *string, ini_handler handler, void *user);
