#include "bench/pasteSafeJson.h"

#include <ostream>
#include <sstream>

bool PasteSafeJson::ReportContext(const Context& context) {
  // The library writes its context to the output stream in one call: into
  // a buffer here, then to the file without the host's name.
  std::ostream* file = &GetOutputStream();
  std::ostringstream text;
  SetOutputStream(&text);
  const bool ok = JSONReporter::ReportContext(context);
  SetOutputStream(file);
  *file << WithoutHostName(text.str());
  return ok;
}

std::string WithoutHostName(const std::string& contextJson) {
  static const std::string kKey = "\"host_name\": \"";
  std::string out = contextJson;
  const std::size_t start = out.find(kKey);
  if (start == std::string::npos) return out;
  const std::size_t value = start + kKey.size();
  // The value ends at the first quote that no backslash escapes.
  std::size_t end = value;
  while (end < out.size() && out[end] != '"') end += out[end] == '\\' ? 2 : 1;
  if (end >= out.size()) return out;
  out.replace(value, end - value, "<machine>");
  return out;
}
