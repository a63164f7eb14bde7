/*
 * Keeps an argument string as pieces marked as text or as path, so that it can be joined into one
 * string, split into words, or have its paths listed. In splitting, blanks and double quotes act
 * as syntax only when they come from text pieces, so a path holding a blank or a quote stays
 * within its word.
 */
#include "tools/arg_string.h"

namespace zun {

namespace {

// One character of a composed string; characters that come from a path value
// are never separators or quotes.
struct Char {
  char c;
  bool fromPath;
};

bool IsSeparator(const Char& ch) {
  return !ch.fromPath && (ch.c == ' ' || ch.c == '\t' || ch.c == '\n');
}

bool IsQuote(const Char& ch) { return !ch.fromPath && ch.c == '"'; }

std::vector<std::string> Split(const std::vector<Char>& s) {
  std::vector<std::string> words;
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    while (i < n && IsSeparator(s[i])) ++i;
    std::string word;
    // A quoted word runs to the next quote with its blanks kept; without a closing quote it takes
    // the rest, and "" yields an empty word.
    if (i < n && IsQuote(s[i])) {
      ++i;
      while (i < n && !IsQuote(s[i])) word += s[i++].c;
      if (i < n) ++i;  // the closing quote; what follows starts a new word
    } else {
      while (i < n && !IsSeparator(s[i])) word += s[i++].c;
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace

std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<Char> chars;
  chars.reserve(text.size());
  // Every character counts as text here, so each blank and quote acts as syntax.
  for (char c : text) chars.push_back({c, false});
  return Split(chars);
}

ArgString& ArgString::Text(std::string_view text) {
  pieces_.push_back({false, std::string(text)});
  return *this;
}

ArgString& ArgString::Path(std::string_view path) {
  pieces_.push_back({true, std::string(path)});
  return *this;
}

std::string ArgString::Composed() const {
  std::string out;
  for (const auto& p : pieces_) out += p.text;
  return out;
}

std::vector<std::string> ArgString::Words() const {
  std::vector<Char> chars;
  for (const auto& p : pieces_)
    for (char c : p.text) chars.push_back({c, p.isPath});
  return Split(chars);
}

std::vector<std::string> ArgString::Paths() const {
  std::vector<std::string> out;
  for (const auto& p : pieces_)
    if (p.isPath) out.push_back(p.text);
  return out;
}

}  // namespace zun
