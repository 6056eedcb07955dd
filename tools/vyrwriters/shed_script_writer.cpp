/*
 * Builds a resource-shed script as plain text, one bracketed header line per section with its key
 * lines below; nothing is escaped or checked.
 */
#include "vyrwriters.h"

namespace vyrwriters {

std::string WriteShedScript(const std::vector<ShedSection>& sections, bool end_line) {
  std::string text = "# resource shed\n";
  for (const ShedSection& section : sections) {
    text += "[" + section.header + "]\n";
    for (const auto& [key, value] : section.keys) text += key + "=" + value + "\n";
  }
  if (end_line) text += "[END]\n";
  return text;
}

}  // namespace vyrwriters
