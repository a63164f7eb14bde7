#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zun {

// Words of an argument string. Blank, tab and line feed separate words; a word
// that begins with a double quote runs to the next double quote (or the end),
// quotes dropped. A string that ends in separators yields one empty last word.
std::vector<std::string> SplitArguments(std::string_view text);

// An argument string as a job composes it. Text pieces (fixed words and values
// the user typed) are split by the rule above; a path piece is never taken
// apart: whatever bytes it holds, it stays inside the word it stands in.
class ArgString {
 public:
  ArgString& Text(std::string_view text);
  ArgString& Path(std::string_view path);

  // The plain string: every piece in order, nothing in between.
  std::string Composed() const;
  // The tool's argument words (without the program itself).
  std::vector<std::string> Words() const;
  // The path values, in order of appearance.
  std::vector<std::string> Paths() const;

  bool operator==(const ArgString&) const = default;

 private:
  struct Piece {
    bool isPath;
    std::string text;
    bool operator==(const Piece&) const = default;
  };
  std::vector<Piece> pieces_;
};

}  // namespace zun
