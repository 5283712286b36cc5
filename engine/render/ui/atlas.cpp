/*
 * Packs RGBA pictures into GL textures and reports where each one landed. Add tries the shared
 * pages in order: Place picks a spot from a page's skyline and UploadExtruded writes the picture
 * with its edge repeated round it, while a picture over the page size gets its own page from
 * NewPage. Page numbers are positions in pages_, which only grows, so a number once handed out
 * keeps its meaning. NewPage, the uploads and the destructor call GL, so the context must be
 * current for them.
 */
#include "engine/render/ui/atlas.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <limits>

namespace engine::ui {
namespace {

// Texels kept round each picture so filtering never borrows a neighbour's.
// They repeat the picture's edge, so a picture drawn larger keeps hard edges.
constexpr int kPadding = 1;
constexpr int kWhiteBlock = 4;

}  // namespace

Atlas::Atlas(int pageSize) : pageSize_(pageSize) {}

Atlas::~Atlas() {
  for (Page& page : pages_)
    if (!page.external) glDeleteTextures(1, &page.texture);
}

uint16_t Atlas::AddExternal(unsigned texture, IVec2 size) {
  Page page;
  // Dedicated makes Add pass over this page, whose skyline is empty; external makes the destructor
  // leave the texture to its owner.
  page.dedicated = true;
  page.external = true;
  pages_.push_back(page);
  auto index = static_cast<uint16_t>(pages_.size() - 1);
  SetExternal(index, texture, size);
  return index;
}

void Atlas::SetExternal(uint16_t page, unsigned texture, IVec2 size) {
  Page& p = pages_[page];
  p.texture = texture;
  // At least one, because WhiteUv divides by the page's size.
  p.width = std::max(size.x, 1);
  p.height = std::max(size.y, 1);
}

uint16_t Atlas::NewPage(int width, int height, bool dedicated) {
  Page page;
  page.width = width;
  page.height = height;
  page.dedicated = dedicated;
  page.skyline.push_back({0, 0, width});
  glGenTextures(1, &page.texture);
  glBindTexture(GL_TEXTURE_2D, page.texture);
  std::vector<uint8_t> clear(static_cast<size_t>(width) * height * 4, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
  // GL's default minifying filter wants mipmaps, and only level 0 exists here, so without this the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  pages_.push_back(std::move(page));
  auto index = static_cast<uint16_t>(pages_.size() - 1);
  if (!dedicated) {
    std::vector<uint8_t> white(kWhiteBlock * kWhiteBlock * 4, 255);
    int x = 0, y = 0;
    // The skyline is still one flat node, so the block lands at 0, 0, which WhiteUv relies on.
    Place(pages_[index], kWhiteBlock, kWhiteBlock, x, y);
    Upload(pages_[index], x, y, kWhiteBlock, kWhiteBlock, white.data());
  }
  return index;
}

Vec2 Atlas::WhiteUv(uint16_t page) const {
  const Page& p = pages_[page];
  return {kWhiteBlock * 0.5f / p.width, kWhiteBlock * 0.5f / p.height};
}

// Bottom-left skyline: the lowest spot that the picture fits, leftmost on ties.
bool Atlas::Place(Page& page, int width, int height, int& outX, int& outY) {
  int bestY = std::numeric_limits<int>::max(), bestX = 0;
  size_t bestIndex = page.skyline.size();
  for (size_t i = 0; i < page.skyline.size(); ++i) {
    int x = page.skyline[i].x;
    // Nodes run left to right without gaps, so once one is too far right, the rest are too.
    if (x + width > page.width) break;
    int y = 0, covered = 0;
    for (size_t j = i; j < page.skyline.size() && covered < width; ++j) {
      // The picture rests on the tallest node beneath its width.
      y = std::max(y, page.skyline[j].y);
      covered += page.skyline[j].width;
    }
    if (y + height > page.height || y >= bestY) continue;
    bestY = y;
    bestX = x;
    bestIndex = i;
  }
  if (bestIndex == page.skyline.size()) return false;

  // With only the white block on a page 64 wide, the nodes (x, y, width) are 0, 4, 4 and 4, 0, 60.
  // A 10 by 10 picture goes to x 4, y 0: node 4, 10, 10 is inserted and the old one is trimmed to
  // 14, 0, 50.
  SkylineNode node{bestX, bestY + height, width};
  page.skyline.insert(page.skyline.begin() + static_cast<long>(bestIndex), node);
  // Trim or drop the nodes the new one now covers.
  for (size_t i = bestIndex + 1; i < page.skyline.size();) {
    SkylineNode& next = page.skyline[i];
    int end = node.x + node.width;
    if (next.x >= end) break;
    int overlap = end - next.x;
    if (overlap >= next.width) {
      page.skyline.erase(page.skyline.begin() + static_cast<long>(i));
      continue;
    }
    next.x += overlap;
    next.width -= overlap;
    break;
  }
  for (size_t i = 0; i + 1 < page.skyline.size();) {
    if (page.skyline[i].y == page.skyline[i + 1].y) {
      page.skyline[i].width += page.skyline[i + 1].width;
      page.skyline.erase(page.skyline.begin() + static_cast<long>(i) + 1);
    } else {
      ++i;
    }
  }
  outX = bestX;
  outY = bestY;
  return true;
}

void Atlas::Upload(const Page& page, int x, int y, int width, int height, const uint8_t* rgba) {
  glBindTexture(GL_TEXTURE_2D, page.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void Atlas::UploadExtruded(const Page& page, int x, int y, int width, int height, const uint8_t* rgba) {
  const int paddedWidth = width + 2 * kPadding, paddedHeight = height + 2 * kPadding;
  std::vector<uint8_t> padded(static_cast<size_t>(paddedWidth) * paddedHeight * 4);
  for (int row = 0; row < paddedHeight; ++row) {
    // Clamping repeats the edge: for a height of 3, the padded rows 0 to 4 read source rows 0, 0,
    // 1, 2, 2.
    int sourceRow = std::clamp(row - kPadding, 0, height - 1);
    for (int column = 0; column < paddedWidth; ++column) {
      int sourceColumn = std::clamp(column - kPadding, 0, width - 1);
      const uint8_t* from = rgba + (static_cast<size_t>(sourceRow) * width + sourceColumn) * 4;
      std::copy(from, from + 4, &padded[(static_cast<size_t>(row) * paddedWidth + column) * 4]);
    }
  }
  Upload(page, x, y, paddedWidth, paddedHeight, padded.data());
}

AtlasRegion Atlas::Add(int width, int height, const uint8_t* rgba) {
  int padded = 2 * kPadding;
  if (width + padded > pageSize_ || height + padded > pageSize_) {
    uint16_t page = NewPage(width, height, true);
    Upload(pages_[page], 0, 0, width, height, rgba);
    return {page, 0, 0, width, height};
  }
  for (uint16_t i = 0; i <= pages_.size(); ++i) {
    if (i == pages_.size()) NewPage(pageSize_, pageSize_, false);
    // Taken only after NewPage, whose push_back may move the pages and leave an earlier reference
    // dangling.
    Page& page = pages_[i];
    if (page.dedicated) continue;
    int x = 0, y = 0;
    if (!Place(page, width + padded, height + padded, x, y)) continue;
    // An empty picture still gets a region here, but it has no edge texel to repeat.
    if (width > 0 && height > 0) UploadExtruded(page, x, y, width, height, rgba);
    return {i, x + kPadding, y + kPadding, width, height};
  }
  return {};
}

}  // namespace engine::ui
