#include "platform/physics/CellGrid.h"

namespace ls {

namespace {
constexpr int64_t kKeyBias = 1 << 20;  // cell coordinates within +-2^20 have keys of their own
constexpr float kCellLimit = 1e9f;     // cell coordinates are clamped here before they become integers
}  // namespace

void CellGrid::reset(float cellSize, std::size_t members, Vec3 origin) {
  cellSize_ = cellSize;
  inv_ = 1 / cellSize;
  origin_ = origin;
  members_.resize(members);
  for (auto& m : members_) {
    m.range = {};
    m.placed = m.big = false;
    m.shared = 0;
    m.cells.clear();
  }
  big_.clear();
  cells_.clear();
  freeCells_.clear();
  tableBits_ = 4;
  while ((std::size_t{1} << tableBits_) < members * 4) ++tableBits_;
  table_.assign(std::size_t{1} << tableBits_, 0);
  occupied_ = {};
  anyOccupied_ = false;
}

uint64_t CellGrid::keyOf(int64_t x, int64_t y, int64_t z) {
  // Far-off cells share the border keys: more members in a cell, never a missed one.
  auto part = [](int64_t v) { return static_cast<uint64_t>(std::clamp<int64_t>(v + kKeyBias, 0, (1 << 21) - 1)); };
  return part(x) << 42 | part(y) << 21 | part(z);
}

CellGrid::Range CellGrid::rangeOf(const Bounds& box) const {
  auto cell = [this](float v, float from) {
    return static_cast<int32_t>(std::floor(std::clamp((v - from) * inv_, -kCellLimit, kCellLimit)));
  };
  return {cell(box.min.x, origin_.x), cell(box.min.y, origin_.y), cell(box.min.z, origin_.z),
          cell(box.max.x, origin_.x), cell(box.max.y, origin_.y), cell(box.max.z, origin_.z)};
}

Vec3 CellGrid::originFor(float cellSize, const std::vector<Bounds>& boxes) {
  constexpr int kShifts = 4;
  const float inv = 1 / cellSize;
  int64_t cells[3][kShifts] = {};  // cells covered along each axis, summed over the boxes, by shift
  for (const Bounds& b : boxes) {
    const float lo[3] = {b.min.x, b.min.y, b.min.z}, hi[3] = {b.max.x, b.max.y, b.max.z};
    for (int a = 0; a < 3; ++a) {
      if (!((hi[a] - lo[a]) * inv < static_cast<float>(kMaxCellsPerMember))) continue;  // big, or not finite
      for (int k = 0; k < kShifts; ++k) {
        const float from = cellSize * static_cast<float>(k) / kShifts;
        cells[a][k] += static_cast<int64_t>(std::floor(std::clamp((hi[a] - from) * inv, -kCellLimit, kCellLimit))) -
                       static_cast<int64_t>(std::floor(std::clamp((lo[a] - from) * inv, -kCellLimit, kCellLimit)));
      }
    }
  }
  float at[3] = {};
  for (int a = 0; a < 3; ++a) {
    int best = 0;  // no shift unless one does better
    for (int k = 1; k < kShifts; ++k)
      if (cells[a][k] < cells[a][best]) best = k;
    at[a] = cellSize * static_cast<float>(best) / kShifts;
  }
  return {at[0], at[1], at[2]};
}

const CellGrid::Cell* CellGrid::findCell(uint64_t key) const {
  const std::size_t mask = table_.size() - 1;
  // Fibonacci hashing: the top bits of the product depend on every bit of the key.
  for (std::size_t slot = home(key);; slot = (slot + 1) & mask) {
    uint32_t at = table_[slot];
    if (at == 0) return nullptr;
    if (cells_[at - 1].key == key) return &cells_[at - 1];
  }
}

uint32_t CellGrid::cellFor(uint64_t key) {
  if ((cellCount() + 1) * 2 > table_.size()) growTable();
  const std::size_t mask = table_.size() - 1;
  for (std::size_t slot = home(key);; slot = (slot + 1) & mask) {
    uint32_t at = table_[slot];
    if (at == 0) {
      uint32_t cell;
      if (!freeCells_.empty()) {
        cell = freeCells_.back();
        freeCells_.pop_back();
        cells_[cell].key = key;
      } else {
        cell = static_cast<uint32_t>(cells_.size());
        cells_.push_back({key, {}});
      }
      table_[slot] = cell + 1;
      return cell;
    }
    if (cells_[at - 1].key == key) return at - 1;
  }
}

void CellGrid::dropCell(uint32_t cell) {
  // Linear probing with deletion by shifting back: each later entry of the run that may sit in
  // the freed slot (its home is not between the freed slot and itself) moves into it.
  const std::size_t mask = table_.size() - 1;
  std::size_t hole = home(cells_[cell].key);
  while (table_[hole] != cell + 1) hole = (hole + 1) & mask;
  for (std::size_t j = (hole + 1) & mask; table_[j] != 0; j = (j + 1) & mask) {
    const std::size_t k = home(cells_[table_[j] - 1].key);
    const bool stays = hole <= j ? (hole < k && k <= j) : (hole < k || k <= j);
    if (stays) continue;
    table_[hole] = table_[j];
    hole = j;
  }
  table_[hole] = 0;
  freeCells_.push_back(cell);
}

void CellGrid::growTable() {
  ++tableBits_;
  table_.assign(std::size_t{1} << tableBits_, 0);
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (cells_[i].members.empty()) continue;  // a free record
    std::size_t slot = home(cells_[i].key);
    while (table_[slot] != 0) slot = (slot + 1) & mask;
    table_[slot] = static_cast<uint32_t>(i + 1);
  }
}

void CellGrid::setShared(uint32_t member, uint32_t cell, bool shared) {
  Member& m = members_[member];
  const uint32_t* at = std::find(m.cells.begin(), m.cells.end(), cell);
  const uint64_t bit = uint64_t{1} << (at - m.cells.begin());
  m.shared = shared ? m.shared | bit : m.shared & ~bit;
}

void CellGrid::enterCell(Member& m, uint32_t member, uint32_t cell) {
  auto& list = cells_[cell].members;
  // Only a cell going from one member to two changes what the one already there shares.
  if (list.size() == 1) setShared(list.back(), cell, true);
  if (!list.empty()) m.shared |= uint64_t{1} << m.cells.size();
  list.push_back(member);
  m.cells.push_back(cell);
}

void CellGrid::leaveCell(uint32_t member, uint32_t cell) {
  auto& list = cells_[cell].members;
  auto it = std::find(list.begin(), list.end(), member);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
  if (list.empty()) {
    dropCell(cell);
  } else if (list.size() == 1) {  // from two to one: the one left is alone there now
    setShared(list.back(), cell, false);
  }
}

void CellGrid::leaveCells(Member& m, uint32_t member) {
  for (uint32_t cell : m.cells) leaveCell(member, cell);
  m.cells.clear();
  m.shared = 0;
  if (m.big) {
    uint32_t moved = big_.back();
    big_[m.bigAt] = moved;
    members_[moved].bigAt = m.bigAt;
    big_.pop_back();
    m.big = false;
  }
}

bool CellGrid::covers(const Range& r, uint64_t key) {
  constexpr uint64_t kPart = (uint64_t{1} << 21) - 1;
  const uint64_t x = key >> 42, y = key >> 21 & kPart, z = key & kPart;
  // The keys of a range are those whose parts lie between its corners' (far-off cells share the
  // border keys, and the clamp keeps the order).
  const uint64_t lo = keyOf(r.x0, r.y0, r.z0), hi = keyOf(r.x1, r.y1, r.z1);
  return (lo >> 42) <= x && x <= (hi >> 42) && (lo >> 21 & kPart) <= y && y <= (hi >> 21 & kPart) &&
         (lo & kPart) <= z && z <= (hi & kPart);
}

void CellGrid::leaveUncovered(Member& m, uint32_t member, const Range& r) {
  uint32_t* cells = m.cells.begin();
  uint64_t shared = 0;
  uint32_t kept = 0;
  for (uint32_t k = 0; k < m.cells.size(); ++k) {
    const uint32_t cell = cells[k];
    if (covers(r, cells_[cell].key)) {
      shared |= (m.shared >> k & 1) << kept;
      cells[kept++] = cell;
    } else {
      leaveCell(member, cell);
    }
  }
  m.cells.truncate(kept);
  m.shared = shared;
}

void CellGrid::place(uint32_t member, const Bounds& box) {
  Member& m = members_[member];
  Range r = rangeOf(box);
  // Each side is checked before the product is taken: a collider millions of cells wide must not
  // overflow the count.
  const int64_t sx = int64_t{r.x1} - r.x0 + 1, sy = int64_t{r.y1} - r.y0 + 1, sz = int64_t{r.z1} - r.z0 + 1;
  constexpr auto kMax = static_cast<int64_t>(kMaxCellsPerMember);
  const bool big = sx > kMax || sy > kMax || sz > kMax || sx * sy * sz > kMax;
  if (m.placed && big == m.big && (big || r == m.range)) return;  // still in the same cells
  // A member that stays small leaves only the cells it no longer covers and enters only the new
  // ones: most moves cross one boundary, and the cells on both sides of it stay as they are.
  const bool shifting = m.placed && !m.big && !big;
  const Range was = m.range;
  if (shifting)
    leaveUncovered(m, member, r);
  else
    leaveCells(m, member);
  m.placed = true;
  m.range = r;
  if (big) {
    m.big = true;
    m.bigAt = static_cast<uint32_t>(big_.size());
    big_.push_back(member);
    return;
  }
  if (!anyOccupied_) {
    occupied_ = r;
    anyOccupied_ = true;
  } else {
    occupied_ = {std::min(occupied_.x0, r.x0), std::min(occupied_.y0, r.y0), std::min(occupied_.z0, r.z0),
                 std::max(occupied_.x1, r.x1), std::max(occupied_.y1, r.y1), std::max(occupied_.z1, r.z1)};
  }
  for (int64_t x = r.x0; x <= r.x1; ++x)
    for (int64_t y = r.y0; y <= r.y1; ++y)
      for (int64_t z = r.z0; z <= r.z1; ++z) {
        const uint64_t key = keyOf(x, y, z);
        if (shifting && covers(was, key)) continue;  // listed there already
        uint32_t cell = cellFor(key);
        // Far-off cells share keys, so a member may meet its own cell twice.
        if (std::find(m.cells.begin(), m.cells.end(), cell) != m.cells.end()) continue;
        enterCell(m, member, cell);
      }
}

}  // namespace ls
