// The files of recorded kernel results (verify/recorded/*Results*.txt), read
// without Qt, for the tests (tests/recordedResults.h builds their rows on it)
// and the bench (and zelvik-check, which carries them as resources and
// hands their text to ReadText). One matrix a line: the order, the determinant's bits, then
// the bits of the order*order elements, all hex but the order; blank lines
// and lines starting with '#' are skipped.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace recordedResults {

// One line of the file. When `read` is false the line is not of the form
// above; n is then its first field's number where it has one, else 0.
struct Line {
  int number = 0;  // 1-based, in the file
  bool read = false;
  int n = 0;
  std::uint32_t determinant = 0;
  std::vector<std::uint32_t> elements;  // n*n, row-major
};

struct File {
  bool opened = false;
  std::vector<Line> lines;  // the matrices' lines, in the file's order
};

// The whitespace-separated fields of a line.
inline std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t\r\n\v\f", at);
    if (at == std::string_view::npos) return fields;
    const std::size_t end = std::min(text.find_first_of(" \t\r\n\v\f", at), text.size());
    fields.push_back(text.substr(at, end - at));
    at = end;
  }
}

// A whole field as a number in `base`; false when it is not one.
template <class T>
inline bool Number(std::string_view field, int base, T* value) {
  const char* end = field.data() + field.size();
  const std::from_chars_result result = std::from_chars(field.data(), end, *value, base);
  return result.ec == std::errc() && result.ptr == end;
}

// One matrix's line; false (with `line->read` false) when it is not of the
// form above.
inline bool ParseLine(std::string_view text, Line* line) {
  const std::vector<std::string_view> fields = Fields(text);
  line->read = false;
  line->elements.clear();
  if (fields.empty() || !Number(fields[0], 10, &line->n)) {
    line->n = 0;
    return false;
  }
  if (line->n < 0 || fields.size() != 2 + static_cast<std::size_t>(line->n) * static_cast<std::size_t>(line->n))
    return false;
  if (!Number(fields[1], 16, &line->determinant)) return false;
  for (std::size_t i = 2; i < fields.size(); ++i) {
    std::uint32_t bits = 0;
    if (!Number(fields[i], 16, &bits)) return false;
    line->elements.push_back(bits);
  }
  line->read = true;
  return true;
}

// Every matrix line of a file's whole text, read or not (`opened` true).
inline File ReadText(std::string_view content) {
  File file;
  file.opened = true;
  int number = 0;
  while (!content.empty()) {
    const std::size_t end = std::min(content.find('\n'), content.size());
    const std::string_view text = content.substr(0, end);
    content.remove_prefix(std::min(end + 1, content.size()));
    ++number;
    const std::size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string_view::npos || text[first] == '#') continue;
    Line line;
    line.number = number;
    ParseLine(text, &line);
    file.lines.push_back(std::move(line));
  }
  return file;
}

// Every matrix line of the file at `path`, read or not.
inline File Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return File{};
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ReadText(content);
}

// A line's elements as the float32 matrix (none for order 0).
inline std::vector<float> Matrix(const std::vector<std::uint32_t>& elements) {
  std::vector<float> a(elements.size());
  if (!a.empty()) std::memcpy(a.data(), elements.data(), a.size() * sizeof(float));
  return a;
}

}  // namespace recordedResults
