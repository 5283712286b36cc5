#pragma once
// Atlas pages: RGBA textures, premultiplied, that pictures and glyphs are
// packed into as they are first drawn. Every page starts with a white block,
// so a solid rectangle can join whatever batch is open.
#include <cstdint>
#include <vector>

#include "engine/base/math.h"

namespace engine::ui {

struct AtlasRegion {
  uint16_t page = 0;
  int x = 0, y = 0, width = 0, height = 0;  // pixels; row 0 is the picture's top
};

class Atlas {
 public:
  explicit Atlas(int pageSize);
  ~Atlas();
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  // Copies a premultiplied RGBA picture (rows from the top) into a page. A
  // picture too big for a page gets a page of its own size.
  AtlasRegion Add(int width, int height, const uint8_t* rgba);
  // A page that shows a texture made elsewhere (a camera's target), which the atlas
  // draws from and never deletes. Pointing an existing one at another texture reuses it.
  uint16_t AddExternal(unsigned texture, IVec2 size);
  void SetExternal(uint16_t page, unsigned texture, IVec2 size);
  // A page of one picture, with no white block for solid fills.
  bool IsDedicated(uint16_t page) const { return pages_[page].dedicated; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  unsigned Texture(uint16_t page) const { return pages_[page].texture; }
  IVec2 PageSize(uint16_t page) const { return {pages_[page].width, pages_[page].height}; }
  // Texture coordinates of a point inside the page's white block.
  Vec2 WhiteUv(uint16_t page) const;

 private:
  struct SkylineNode {
    int x, y, width;
  };
  struct Page {
    unsigned texture = 0;
    int width = 0, height = 0;
    bool dedicated = false;
    bool external = false;
    std::vector<SkylineNode> skyline;
  };
  uint16_t NewPage(int width, int height, bool dedicated);
  bool Place(Page& page, int width, int height, int& x, int& y);
  void UploadExtruded(const Page& page, int x, int y, int width, int height, const uint8_t* rgba);
  void Upload(const Page& page, int x, int y, int width, int height, const uint8_t* rgba);

  int pageSize_;
  std::vector<Page> pages_;
};

}  // namespace engine::ui
