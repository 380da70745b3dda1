#pragma once
// <regex> for the tests. GCC 12 at -O2 with -fsanitize=address warns that
// std::regex's own automaton reads an uninitialised std::function member
// when it moves a state (std_function.h, inlined into _NFA::_M_insert_*
// and _Compiler::_M_*): a one-line file that only builds std::regex("a")
// draws 14 such warnings, none from code of its own, while the same file
// without the sanitizer, or built by Clang, draws none. The warning is
// switched off for the text of <regex> alone; code that uses it is still
// checked.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#else
#include <regex>
#endif
