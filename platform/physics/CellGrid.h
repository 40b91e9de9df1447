#pragma once
// The physics world's broad phase: a uniform grid of cells over world space, kept from one step to
// the next. Each member (an index the world chooses: its colliders in id order) is listed in every
// cell its box covers; moving a member touches only its own cells, and only when the cells it
// covers change. A member whose box would cover more than kMaxCellsPerMember cells is "big": it
// sits on a list of its own and is checked against every member.
//
// Cells are found through an open-addressed table of cell keys. A cell that empties leaves the
// table and its record is used again for the next new cell, so the table holds only cells with
// members however far the members wander. The short lists (a cell's members, a member's cells)
// are kept inside their records: a partner search meets three records, not six. Each member also
// knows which of its cells it shares, and a search looks only into those: most cells hold one.

#include "platform/physics/Collider.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstring>
#include <new>
#include <vector>

namespace ls {

// A list of indices kept in place up to N long, on the heap beyond: most lists here are short.
template <std::size_t N>
class ShortList {
 public:
  ShortList() = default;
  ShortList(const ShortList&) = delete;
  ShortList& operator=(const ShortList&) = delete;
  ShortList(ShortList&& o) noexcept : size_(o.size_), cap_(o.cap_) {
    if (o.cap_ > N) {
      heap_ = o.heap_;
      o.cap_ = N;
    } else {
      std::memcpy(inline_, o.inline_, sizeof inline_);
    }
    o.size_ = 0;
  }
  ShortList& operator=(ShortList&& o) noexcept {
    if (this != &o) {
      this->~ShortList();
      new (this) ShortList(std::move(o));
    }
    return *this;
  }
  ~ShortList() {
    if (cap_ > N) delete[] heap_;
  }

  [[nodiscard]] const uint32_t* begin() const { return cap_ > N ? heap_ : inline_; }
  [[nodiscard]] const uint32_t* end() const { return begin() + size_; }
  [[nodiscard]] uint32_t* begin() { return cap_ > N ? heap_ : inline_; }
  [[nodiscard]] uint32_t* end() { return begin() + size_; }
  [[nodiscard]] uint32_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] uint32_t back() const { return begin()[size_ - 1]; }
  void clear() { size_ = 0; }  // the heap part, once there, is kept for the next use
  void pop_back() { --size_; }
  void truncate(uint32_t size) { size_ = size; }  // to at most its size
  void push_back(uint32_t v) {
    if (size_ == cap_) grow();
    begin()[size_++] = v;
  }

 private:
  void grow() {
    const uint32_t cap = cap_ * 2;
    auto* heap = new uint32_t[cap];
    std::memcpy(heap, begin(), size_ * sizeof(uint32_t));
    if (cap_ > N) delete[] heap_;
    heap_ = heap;
    cap_ = cap;
  }
  uint32_t size_ = 0, cap_ = N;
  union {
    uint32_t inline_[N];
    uint32_t* heap_;
  };
};

class CellGrid {
 public:
  static constexpr std::size_t kMaxCellsPerMember = 64;

  // Empty the grid for members 0 .. members - 1, with cells of the given edge length, one of them
  // with its lowest corner at `origin`.
  void reset(float cellSize, std::size_t members, Vec3 origin = {});
  [[nodiscard]] float cellSize() const { return cellSize_; }
  [[nodiscard]] Vec3 origin() const { return origin_; }
  // Where to lay cells of this size over these boxes: of the placings a quarter cell apart along
  // each axis, the one across whose cell boundaries the fewest boxes reach. Boxes that share a
  // level (things standing on one floor, a field of them at one height) then sit in one layer of
  // cells rather than in two.
  [[nodiscard]] static Vec3 originFor(float cellSize, const std::vector<Bounds>& boxes);
  [[nodiscard]] std::size_t members() const { return members_.size(); }

  // Put a member's box at `box` (a finite box), moving it out of the cells it no longer covers.
  void place(uint32_t member, const Bounds& box);
  [[nodiscard]] bool isBig(uint32_t member) const { return members_[member].big; }
  [[nodiscard]] const std::vector<uint32_t>& big() const { return big_; }  // in no particular order
  [[nodiscard]] std::size_t cellCount() const { return cells_.size() - freeCells_.size(); }  // with members

  // Call fn(other) for every member listed in a cell of `member` beside it (a member in several of
  // its cells comes as often); big members are not included. Only the cells `member` shares are
  // looked into, so `member` itself comes once for each of those and not at all when it is alone
  // in all its cells: then no cell record is read.
  template <class Fn>
  void forNeighbours(uint32_t member, Fn fn) const {
    const Member& m = members_[member];
    const uint32_t* cells = m.cells.begin();
    for (uint64_t shared = m.shared; shared; shared &= shared - 1)
      for (uint32_t other : cells_[cells[std::countr_zero(shared)]].members) fn(other);
  }

  // Ask for a member's records ahead of a search that will read them: its own (with its list of
  // cells), then, once that has come in, its shared cells' (with their lists of members).
  void prefetchMember(uint32_t member) const { __builtin_prefetch(&members_[member]); }
  void prefetchCells(uint32_t member) const {
    const Member& m = members_[member];
    for (uint64_t shared = m.shared; shared; shared &= shared - 1)
      __builtin_prefetch(&cells_[m.cells.begin()[std::countr_zero(shared)]]);
  }

  // Walk the cells a ray passes through, nearest first, from distance 0 to maxDistance (direction
  // of unit length). For each cell, fn(members of the cell) returns the distance past which
  // nothing more is wanted; the walk stops at the first cell that begins beyond it. Returns false
  // (having walked nothing) when the walk would visit more than `budget` cells.
  template <class Fn>
  bool walkRay(Vec3 origin, Vec3 direction, float maxDistance, std::size_t budget, Fn fn) const;

 private:
  struct Range {  // cell coordinates are clamped to +-1e9 before they are taken: 32 bits hold them
    int32_t x0 = 0, y0 = 0, z0 = 0, x1 = -1, y1 = -1, z1 = -1;
    friend bool operator==(const Range&, const Range&) = default;
  };
  // One cache line: a moved member's record is read on every step it moves, from anywhere in the
  // world, and a record across two lines costs two misses.
  struct alignas(64) Member {
    Range range;
    uint64_t shared = 0;  // bit k: another member is listed in cells[k] too
    bool placed = false;
    bool big = false;
    uint32_t bigAt = 0;  // its place in big_
    ShortList<4> cells;  // indices into cells_
  };
  static_assert(sizeof(Member) == 64);
  struct alignas(32) Cell {  // two to a cache line, never one across two
    uint64_t key = 0;
    ShortList<4> members;
  };

  [[nodiscard]] Range rangeOf(const Bounds& box) const;
  [[nodiscard]] static uint64_t keyOf(int64_t x, int64_t y, int64_t z);
  [[nodiscard]] const Cell* findCell(uint64_t key) const;
  uint32_t cellFor(uint64_t key);  // found or made
  void dropCell(uint32_t cell);    // an emptied cell leaves the table
  void leaveCells(Member& m, uint32_t member);
  void leaveUncovered(Member& m, uint32_t member, const Range& r);  // the cells outside r
  [[nodiscard]] static bool covers(const Range& r, uint64_t key);  // whether the key is one of r's
  void enterCell(Member& m, uint32_t member, uint32_t cell);
  void leaveCell(uint32_t member, uint32_t cell);  // the cell's list only
  void setShared(uint32_t member, uint32_t cell, bool shared);  // its bit for the cell
  void growTable();
  [[nodiscard]] std::size_t home(uint64_t key) const { return (key * 0x9E3779B97F4A7C15ull) >> (64 - tableBits_); }

  float cellSize_ = 1, inv_ = 1;
  Vec3 origin_;
  std::vector<Member> members_;
  std::vector<uint32_t> big_;
  std::vector<Cell> cells_;
  std::vector<uint32_t> freeCells_;  // records of cells that emptied, to be used again
  std::vector<uint32_t> table_;      // cell index + 1 by slot; 0 is a free slot
  int tableBits_ = 0;
  Range occupied_;  // every cell any member has covered since the reset
  bool anyOccupied_ = false;
};

// ---- the ray walk ----

template <class Fn>
bool CellGrid::walkRay(Vec3 origin, Vec3 direction, float maxDistance, std::size_t budget, Fn fn) const {
  if (!anyOccupied_) return true;
  // Clip the ray to the box of cells ever covered: beyond it every cell is empty.
  const float lo[3] = {static_cast<float>(occupied_.x0) * cellSize_, static_cast<float>(occupied_.y0) * cellSize_,
                       static_cast<float>(occupied_.z0) * cellSize_};
  const float hi[3] = {static_cast<float>(occupied_.x1 + 1) * cellSize_,
                       static_cast<float>(occupied_.y1 + 1) * cellSize_,
                       static_cast<float>(occupied_.z1 + 1) * cellSize_};
  // Worked out from the grid's own origin: the ray's distances are the same.
  const float o[3] = {origin.x - origin_.x, origin.y - origin_.y, origin.z - origin_.z},
              d[3] = {direction.x, direction.y, direction.z};
  float t0 = 0, t1 = maxDistance;
  for (int a = 0; a < 3; ++a) {
    if (d[a] == 0) {
      if (o[a] < lo[a] || o[a] > hi[a]) return true;
      continue;
    }
    float ta = (lo[a] - o[a]) / d[a], tb = (hi[a] - o[a]) / d[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  if (!(t0 <= t1)) return true;
  // The cells from the clipped start, stepped one boundary at a time (the classic grid walk).
  int64_t cell[3], last[3], step[3];
  float next[3], delta[3];
  for (int a = 0; a < 3; ++a) {
    const float start = o[a] + d[a] * t0, end = o[a] + d[a] * t1;
    const int64_t lim0 = a == 0 ? occupied_.x0 : a == 1 ? occupied_.y0 : occupied_.z0;
    const int64_t lim1 = a == 0 ? occupied_.x1 : a == 1 ? occupied_.y1 : occupied_.z1;
    cell[a] = std::clamp(static_cast<int64_t>(std::floor(std::clamp(start * inv_, -1e9f, 1e9f))), lim0, lim1);
    last[a] = std::clamp(static_cast<int64_t>(std::floor(std::clamp(end * inv_, -1e9f, 1e9f))), lim0, lim1);
    step[a] = d[a] > 0 ? 1 : d[a] < 0 ? -1 : 0;
    if (step[a] == 0) {
      next[a] = delta[a] = std::numeric_limits<float>::infinity();
    } else {
      const float boundary = static_cast<float>(cell[a] + (step[a] > 0 ? 1 : 0)) * cellSize_;
      next[a] = (boundary - o[a]) / d[a];
      delta[a] = cellSize_ / std::fabs(d[a]);
    }
  }
  std::size_t cells = 1;
  for (int a = 0; a < 3; ++a) cells += static_cast<std::size_t>(last[a] > cell[a] ? last[a] - cell[a] : cell[a] - last[a]);
  if (cells > budget) return false;
  float enter = t0, wanted = t1;
  for (std::size_t visited = 0; visited < cells && enter <= wanted; ++visited) {
    if (const Cell* c = findCell(keyOf(cell[0], cell[1], cell[2]))) wanted = std::min(wanted, fn(c->members));
    int a = next[0] < next[1] ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
    enter = std::max(enter, next[a]);
    cell[a] += step[a];
    next[a] += delta[a];
  }
  return true;
}

}  // namespace ls
