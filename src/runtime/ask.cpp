#include "runtime/ask.hpp"

#include <iostream>
#include <string>

#include "runtime/console.hpp"
#include "runtime/read.hpp"
#include "runtime/stop.hpp"

namespace kit {

void ask_integer(int32_t& v, std::string_view question) {
  flush_out();
  // A fresh reader per answer: the rest of the answer's line is dropped with it.
  ListReader reader(std::cin);
  if (!reader.get(v))
    fail_line("input error: no integer answer to the " + std::string(question) + " question", kExitCheck);
}

}  // namespace kit
