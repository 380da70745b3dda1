#pragma once
// File names of the matrix files, shared by the text and binary forms.
//
// A name arrives as a text blank-padded to 50 characters (or longer, taken
// whole). The file used is the name without its trailing blanks, relative to
// the working directory; a file a reader cannot open is reported once with
// code 1 and the name padded to 50 characters. A writer's file that cannot be
// written stops the run with no report of the writer's own
// (kit::stop_unwritten names the file and why).
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/files.hpp"

namespace genericfunctions {

// The path of the file named by `title`.
std::string matrix_file_path(std::string_view title);

// Code-1 report "*** ERROR: File, <name>, with problems to be read.".
void report_matrix_file_problem(std::string_view title);

// The open-failure line of the line-file readers: the free-format line
// "File, ", the name padded to 50 characters, ", with problems:  " and the
// status of the failed open (the system's error number).
void report_open_failure(std::string_view title);
// The same line with the status a failed write gave.
void report_open_failure(std::string_view title, int32_t status);

// A writer's report of a file it could not write: the open-failure line, then
// the run stops (kit::rewrite_file, kit::OutFile).
kit::WriteFailureReport open_failure(std::string_view title);

}  // namespace genericfunctions
