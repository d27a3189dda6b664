// The host's stand-in of inih's ini_parse_string (used where no inih package is, as on Windows)
// against the package itself, on texts that reach each of its rules.
#include "parse_with.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Neither side's output is written down here: the package's own run is the expected value, so a
// text can be added without working out its result by hand.
TEST(InihFallback, ParsesAsThePackageDoes) {
    // Each text aims at a rule or edge: empty input, continuation lines, inline comments, a byte
    // order mark, CRLF, missing names. The name refuse makes the handler return 0, which tests how
    // a refused entry affects the result.
    const char *const texts[] = {
        "",
        "[configuration]\nentry_symbol = \"a\"\ncompatibility_minimum = \"4.4.1\"\n",
        "[libraries]\n\nlinux.debug.x86_64 = \"res://bin/a.so\"\nwindows.release.x86_64=b.dll\n",
        "key: value\n[s]\nother :  spaced value  \n",
        "; comment\n# comment\n[s] ; after a section\na = 1 ; inline\nb = x;y\nc = \"q ; r\"\n",
        "[s]\na = first\n  continued\n\tand again ; with a comment\nb = 2\n",
        "  indented first line = 1\n",
        "[s]\nno equals\nc = 3\n",
        "[unclosed\na = 1\n",
        "[s]\nrefuse = 1\nlater = 2\n",
        "\xEF\xBB\xBF[bom]\na = 1\n",
        "[s]\r\na = 1\r\nb = 2 \r\n\r\n",
        "[s]\n= no name\nname =\n",
        "[a section name longer than fifty characters, which inih cuts short]\nk = v\n",
        "[s]\na long name of more than fifty characters that inih keeps whole = v\n  more\n",
        "[s]\na = 1\nno newline at the end = 2",
        "[]\nempty = section\n[s]]\nx = y\n",
        "[s] junk after\na = b #not a comment\n   \n\t\n#c = d\n",
        "a = 1\n[s]\n  not continued: the section changed\n",
    };
    for (const char *text : texts) {
        // Handler calls and the final result are compared as one string, so a difference in order
        // fails too.
        EXPECT_EQ(orvane_inih_test::parse_with_fallback(text),
                  orvane_inih_test::parse_with_package(text))
            << text;
    }
}

}  // namespace
