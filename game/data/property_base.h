#pragma once
// Records made from configuration rows that game objects keep and change in
// play (a weapon's stats, a level's structure...). Construct one, then call init
// with the row's ID.
#include <cstdint>

struct TableBuff;

namespace Property {

class PropertyBase {
 public:
  virtual ~PropertyBase() = default;
  virtual void init(uint32_t id) { (void)id; }

 protected:
  PropertyBase() = default;
};

struct PropertysExtents {
  // A private copy of a buff row, for a weapon or accessory to change without
  // touching the cached row.
  static TableBuff Clone(const TableBuff& target);
};

}  // namespace Property
