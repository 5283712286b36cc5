/*
 * Reads material files into Material and looks up a material's values by name. ParseMaterial turns
 * the text into a tree, hands each member to ReadField, and commits the result only when all
 * fields were accepted. ReadField answers with an empty string for success or a reason, which
 * ParseMaterial prefixes with file, line and field.
 */
#include "engine/render/material.h"

#include <fmt/format.h>

#include <vector>

#include "engine/base/text_tree.h"
#include "engine/base/value.h"

namespace engine {
namespace {

// RRGGBB, RRGGBBAA (a '#' would start a comment in the file, but is taken when quoted).
bool ParseColorToken(std::string_view token, Color& out) {
  if (!token.empty() && token[0] == '#') return ParseHtmlColor(token, out);
  return ParseHtmlColor("#" + std::string(token), out);
}

// The words are matched in lower case exactly, and `out` is untouched when none fits.
bool ParseYesNo(std::string_view token, bool& out) {
  if (token == "yes" || token == "true" || token == "on") {
    out = true;
    return true;
  }
  if (token == "no" || token == "false" || token == "off") {
    out = false;
    return true;
  }
  return false;
}

// Reads one field into `m`; a reason when it cannot.
std::string ReadField(std::string_view key, const std::vector<std::string_view>& tokens, Material& m) {
  // No token, or more than one, gives an empty view, which matches no keyword and so ends in the
  // field's "expects" message.
  auto one = [&]() -> std::string_view { return tokens.size() == 1 ? tokens[0] : std::string_view(); };
  auto number = [&](float& out) -> std::string {
    if (tokens.size() != 1 || !ParseFloat(tokens[0], out)) return "expects one number";
    return {};
  };
  auto color = [&](Color& out) -> std::string {
    if (tokens.size() != 1 || !ParseColorToken(tokens[0], out)) return "expects a colour as RRGGBB or RRGGBBAA";
    return {};
  };
  auto flag = [&](bool& out) -> std::string {
    if (!ParseYesNo(one(), out)) return "expects yes or no";
    return {};
  };

  if (key == "shader") {
    std::string_view v = one();
    if (v == "lit")
      m.shader = ShaderKind::Lit;
    else if (v == "unlit")
      m.shader = ShaderKind::Unlit;
    else if (v == "dissolve")
      m.shader = ShaderKind::Dissolve;
    else if (v == "baked")
      m.shader = ShaderKind::Baked;
    else if (v == "copy")
      m.shader = ShaderKind::Copy;
    else if (v == "blur-horizontal")
      m.shader = ShaderKind::BlurHorizontal;
    else if (v == "blur-vertical")
      m.shader = ShaderKind::BlurVertical;
    else
      return "expects lit, unlit, dissolve, baked, copy, blur-horizontal or blur-vertical";
    return {};
  }
  if (key == "blend") {
    std::string_view v = one();
    // The old mode is kept because the queue moves only on the step from opaque: "blend additive"
    // on a default material changes 2000 to 3000, while a queue of 2500 set earlier stays. A queue
    // line after the blend line has the last word.
    BlendMode before = m.blend;
    if (v == "opaque")
      m.blend = BlendMode::Opaque;
    else if (v == "transparent")
      m.blend = BlendMode::Transparent;
    else if (v == "additive")
      m.blend = BlendMode::Additive;
    else
      return "expects opaque, transparent or additive";
    // A transparent surface moves to the transparent queue unless one is given.
    if (before == BlendMode::Opaque && m.IsTransparent() && m.queue == kQueueOpaque) m.queue = kQueueTransparent;
    return {};
  }
  if (key == "queue") {
    int64_t q = 0;
    // The range is checked on the 64-bit value, before it is narrowed to int.
    if (tokens.size() != 1 || !ParseInt(tokens[0], q) || q < 0 || q > 5000) return "expects a whole number 0..5000";
    m.queue = int(q);
    return {};
  }
  if (key == "color") return color(m.color);
  if (key == "tint") return color(m.tint);
  if (key == "rim-color") return color(m.rimColor);
  if (key == "rim-intensity") return number(m.rimIntensity);
  if (key == "dissolve") return number(m.dissolve);
  if (key == "cast-shadows") return flag(m.castShadows);
  if (key == "double-sided") return flag(m.doubleSided);
  if (key == "emission") {
    float strength = 1;
    // The colour may be written before a bad strength is found; `m` is the caller's working copy,
    // which is then thrown away.
    if (tokens.empty() || tokens.size() > 2 || !ParseColorToken(tokens[0], m.emission) ||
        (tokens.size() == 2 && !ParseFloat(tokens[1], strength)))
      return "expects a colour and an optional strength";
    // The strength scales the light but not alpha: FF6020 with 2 takes red from 1 to 2, above the
    // range a plain colour can give.
    m.emission = Color(m.emission.r * strength, m.emission.g * strength, m.emission.b * strength, m.emission.a);
    return {};
  }
  // Reached by an unknown key, so a misspelt field is an error instead of being skipped.
  return "is not a material field";
}

}  // namespace

// These names differ from the keys in the file: "RimColor" here, "rim-color" there. A property
// added to one list needs adding to the other by hand.
Vec4 MaterialValue(const Material& m, std::string_view name) {
  if (name == "Color") return m.color.ToVec4();
  if (name == "Tint") return m.tint.ToVec4();
  if (name == "Emission") return m.emission.ToVec4();
  if (name == "RimColor") return m.rimColor.ToVec4();
  if (name == "RimIntensity") return Vec4(m.rimIntensity, 0, 0, 0);
  if (name == "Dissolve") return Vec4(m.dissolve, 0, 0, 0);
  return Vec4(0);
}

bool ParseMaterial(std::string_view text, std::string_view fileName, Material& out, std::string* error) {
  Value root;
  std::string parseError;
  if (!text_tree::Parse(text, root, &parseError)) {
    if (error) *error = fmt::format("{}: {}", fileName, parseError);
    return false;
  }
  // Starts from the caller's values, so absent fields keep them, and a failure part way leaves
  // `out` as it was.
  Material m = out;
  // A root that is not an object sets no fields and still succeeds.
  if (root.IsObject()) {
    for (const auto& [key, value] : root.members()) {
      // One entry is allowed when it is the one looked up here; with that entry present, two
      // members make 2 > 1 and the field is refused for having children.
      if (value.IsObject() && value.members().size() > (value.Find("") ? 1u : 0u)) {
        if (error) *error = fmt::format("{}:{}: {}: takes no children", fileName, value.line, key);
        return false;
      }
      std::string why = ReadField(key, text_tree::Tokens(value), m);
      if (!why.empty()) {
        if (error) *error = fmt::format("{}:{}: {}: {}", fileName, value.line, key, why);
        return false;
      }
    }
  }
  out = m;
  return true;
}

}  // namespace engine
