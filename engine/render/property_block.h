#pragma once
// Values one renderer sets over its shared material without changing it: the tint of
// one enemy, the dissolve of one dying robot. A block is a plain value, so handing it
// over or reading it back copies it. Unset values read 0.
//
// The renderer knows these names (the same as the material file's fields):
//   Color, Tint, Emission (colours); RimColor (colour), RimIntensity, Dissolve (numbers);
//   StartFrame, EndFrame, StartTime, Loop, FrameRate (numbers, the baked shader's).
// The baked values also answer to their shader source's names: _StartFrame,
// _EndFrame, _StartAni (StartTime), _LoopAni (Loop) and _FrameRate; the rim values to
// _RimColor and _RimIntensity.
// Other names are kept and read back, and reach no shader yet.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/math.h"

namespace engine {

enum class BlockProperty : uint8_t {
  Color,
  Tint,
  Emission,
  RimColor,
  RimIntensity,
  Dissolve,
  StartFrame,
  EndFrame,
  StartTime,
  Loop,
  FrameRate,
  Count
};

class PropertyBlock {
 public:
  void SetFloat(std::string_view name, float value) { Set(name, Vec4(value, 0, 0, 0)); }
  void SetColor(std::string_view name, const Color& value) { Set(name, value.ToVec4()); }
  void SetVector(std::string_view name, Vec4 value) { Set(name, value); }

  float GetFloat(std::string_view name) const { return Get(name).x; }
  Color GetColor(std::string_view name) const { return Color::FromVec4(Get(name)); }
  Vec4 GetVector(std::string_view name) const { return Get(name); }
  bool Has(std::string_view name) const;

  bool Empty() const { return entries_.empty(); }
  void Clear();

  // For the renderer: whether a known property is set, and its value.
  bool Has(BlockProperty property) const { return (knownMask_ >> unsigned(property)) & 1u; }
  Vec4 Get(BlockProperty property) const { return known_[size_t(property)]; }

  bool operator==(const PropertyBlock& other) const { return entries_ == other.entries_; }

 private:
  void Set(std::string_view name, Vec4 value);
  Vec4 Get(std::string_view name) const;

  std::vector<std::pair<std::string, Vec4>> entries_;  // in the order first set
  uint32_t knownMask_ = 0;
  std::array<Vec4, size_t(BlockProperty::Count)> known_{};
};

// The property's name, as blocks and material files spell it.
std::string_view BlockPropertyName(BlockProperty property);

}  // namespace engine
