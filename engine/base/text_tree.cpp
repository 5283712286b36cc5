/*
 * Turns indented text into a tree of Values in three passes. Parse first cuts the text into lines
 * of key, tokens and indent, then checks the indents against a stack of open levels, and last lets
 * Build recurse over the lines with one shared position. The result is moved to the caller only
 * after all of them succeed, so a reported error leaves the output as it was. Tokens reads a
 * finished node back as a flat list, whichever shape Leaf and Build gave it.
 */
#include "engine/base/text_tree.h"

#include <vector>

namespace engine::text_tree {

namespace {

struct Line {
  int number;
  int indent;
  std::string key;
  std::vector<std::string> tokens;
};

// Splits one line into tokens; false on an unclosed quote.
bool Tokenise(std::string_view text, std::vector<std::string>& tokens) {
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    // Reached only between tokens, so a # starts a comment there but stays part of an unquoted
    // token: "a#b" is one token.
    if (c == '#') return true;
    std::string token;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        // Within quotes a backslash makes \n a newline and any other character itself, so \" does
        // not close the string.
        if (text[i] == '\\' && i + 1 < text.size()) {
          const char e = text[i + 1];
          token += e == 'n' ? '\n' : e;
          i += 2;
          continue;
        }
        if (text[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        token += text[i++];
      }
      if (!closed) return false;
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t') token += text[i++];
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

Value Leaf(const Line& line) {
  Value v;
  if (line.tokens.empty()) {
    v = Value(std::string());
  } else if (line.tokens.size() == 1) {
    v = Value(line.tokens[0]);
  } else {
    Value::Array a;
    for (const std::string& t : line.tokens) a.emplace_back(t);
    v = Value(std::move(a));
  }
  v.line = line.number;
  return v;
}

// Builds the children of the node at `indent` from lines[pos...].
void Build(const std::vector<Line>& lines, size_t& pos, int indent, Value& parent) {
  // Stops at the first line with another indent and leaves `pos` on it, so the caller one level up
  // carries on from there.
  while (pos < lines.size() && lines[pos].indent == indent) {
    const Line& line = lines[pos++];
    const bool hasChildren = pos < lines.size() && lines[pos].indent > indent;
    if (!hasChildren) {
      // Appended without looking for the key, since Value::Set would overwrite an earlier sibling
      // of the same name.
      parent.members().emplace_back(line.key, Leaf(line));
      continue;
    }
    Value node = Value::MakeObject();
    node.line = line.number;
    if (!line.tokens.empty()) node.members().emplace_back("", Leaf(line));
    Build(lines, pos, lines[pos].indent, node);
    parent.members().emplace_back(line.key, std::move(node));
  }
}

}  // namespace

bool Parse(std::string_view text, Value& out, std::string* error) {
  std::vector<Line> lines;
  int number = 0;
  for (std::string_view raw : Split(text, '\n')) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    int indent = 0;
    while (static_cast<size_t>(indent) < raw.size() && raw[indent] == ' ') ++indent;
    if (static_cast<size_t>(indent) < raw.size() && raw[indent] == '\t') {
      if (error) *error = "line " + std::to_string(number) + ": indent with spaces, not tabs";
      return false;
    }
    std::vector<std::string> tokens;
    if (!Tokenise(raw, tokens)) {
      if (error) *error = "line " + std::to_string(number) + ": unclosed quote";
      return false;
    }
    // Blank and comment-only lines vanish here, but `number` has counted them, so messages still
    // match the source text.
    if (tokens.empty()) continue;
    Line line{number, indent, std::move(tokens.front()), {}};
    line.tokens.assign(std::make_move_iterator(tokens.begin() + 1), std::make_move_iterator(tokens.end()));
    lines.push_back(std::move(line));
  }
  // Indents must step back only to a level that was opened before.
  std::vector<int> open{lines.empty() ? 0 : lines.front().indent};
  // Indents 0, 4, 2 fail: 4 is pushed, then 2 pops it and meets 0, which is not equal.
  for (const Line& line : lines) {
    if (line.indent > open.back()) {
      open.push_back(line.indent);
      continue;
    }
    while (line.indent < open.back()) open.pop_back();
    if (line.indent != open.back()) {
      if (error) *error = "line " + std::to_string(line.number) + ": indent matches no outer line";
      return false;
    }
  }
  Value root = Value::MakeObject();
  size_t pos = 0;
  if (!lines.empty()) Build(lines, pos, lines.front().indent, root);
  if (pos != lines.size()) {
    if (error) *error = "line " + std::to_string(lines[pos].number) + ": indented deeper than the first line";
    return false;
  }
  out = std::move(root);
  return true;
}

// The views point into the strings of `node`, so they last only while it lives unchanged. A lone
// empty string gives an empty list, the same as a key with no tokens, while empty strings within
// an array are kept.
std::vector<std::string_view> Tokens(const Value& node) {
  std::vector<std::string_view> tokens;
  const Value* v = &node;
  if (node.IsObject()) {
    v = node.Find("");
    if (!v) return tokens;
  }
  if (v->IsString()) {
    if (!v->StringRef().empty()) tokens.push_back(v->StringRef());
  } else if (v->IsArray()) {
    for (const Value& item : v->items())
      if (item.IsString()) tokens.push_back(item.StringRef());
  }
  return tokens;
}

}  // namespace engine::text_tree
