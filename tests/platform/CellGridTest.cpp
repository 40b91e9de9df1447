// The physics world's grid of cells, on its own: members that wander far, crowd into cells and
// cover more cells than a record holds in place.
#include "platform/physics/CellGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace ls::test {
namespace {

using Cell = std::tuple<int64_t, int64_t, int64_t>;

// With cells of edge 1, one with its corner at o. Cells more than 2^20 from it share the border's.
std::vector<Cell> cellsOf(const Bounds& b, Vec3 o) {
  auto at = [](float v, float from) {
    return std::clamp<int64_t>(static_cast<int64_t>(std::floor(v - from)), -(1 << 20), (1 << 20) - 1);
  };
  std::vector<Cell> out;
  for (int64_t x = at(b.min.x, o.x); x <= at(b.max.x, o.x); ++x)
    for (int64_t y = at(b.min.y, o.y); y <= at(b.max.y, o.y); ++y)
      for (int64_t z = at(b.min.z, o.z); z <= at(b.max.z, o.z); ++z) out.emplace_back(x, y, z);
  return out;
}

// After every round of moves each member's neighbours are exactly the members it shares a cell
// with, and the grid holds exactly the cells that have members: the cells emptied on the way (many,
// as the members drift) have left the table one by one without losing any cell behind them.
TEST(CellGrid, NeighboursAndCellsFollowMembersThatWanderFar) {
  // The last origin puts the members at the far border, where cells beyond it share keys.
  for (Vec3 origin : {Vec3{}, Vec3{0.25f, 0.5f, 0.75f}, Vec3{-1048570.0f, 0.5f, 0}}) {
  SCOPED_TRACE(::testing::Message() << "cells laid from " << origin.x << ", " << origin.y << ", " << origin.z);
  constexpr uint32_t kMembers = 60;
  CellGrid grid;
  grid.reset(1.0f, kMembers, origin);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> where(-6, 6), size(0.1f, 2.2f), step(-1.5f, 1.5f);
  std::vector<Bounds> boxes(kMembers);
  auto put = [&](uint32_t i, Vec3 centre) {
    Vec3 half{size(rng) / 2, size(rng) / 4, size(rng) / 2};
    boxes[i] = {centre - half, centre + half};
    grid.place(i, boxes[i]);
  };
  for (uint32_t i = 0; i < kMembers; ++i) put(i, {where(rng), where(rng) * 0.2f, where(rng)});

  std::size_t crowded = 0, wide = 0;  // cells of more than 4 members, members of more than 8 cells
  for (int round = 0; round < 150; ++round) {
    for (uint32_t i = round % 3; i < kMembers; i += 3) {
      Vec3 c = (boxes[i].min + boxes[i].max) * 0.5f;
      put(i, c + Vec3{step(rng) + 0.4f, step(rng) * 0.1f, step(rng)});  // drifting along x
    }
    std::map<Cell, int> occupied;  // members in each cell
    std::vector<std::set<Cell>> cellsOfMember(kMembers);
    for (uint32_t i = 0; i < kMembers; ++i) {
      for (const Cell& c : cellsOf(boxes[i], origin)) cellsOfMember[i].insert(c);
      for (const Cell& c : cellsOfMember[i]) ++occupied[c];
      if (cellsOfMember[i].size() > 8) ++wide;
    }
    for (auto& [cell, members] : occupied)
      if (members > 4) ++crowded;
    ASSERT_EQ(grid.cellCount(), occupied.size()) << "round " << round;
    // Each member (itself included) comes once for every cell of i it shares with another: a cell
    // where i is alone is not looked into.
    for (uint32_t i = 0; i < kMembers; ++i) {
      std::map<uint32_t, int> found, expected;
      grid.forNeighbours(i, [&](uint32_t j) { ++found[j]; });
      for (const Cell& c : cellsOfMember[i])
        if (occupied[c] > 1)
          for (uint32_t j = 0; j < kMembers; ++j)
            if (cellsOfMember[j].count(c)) ++expected[j];
      ASSERT_EQ(found, expected) << "member " << i << ", round " << round;
    }
  }
  EXPECT_GT(crowded, 0u);
  EXPECT_GT(wide, 0u);
  }
}

// The grid is laid where the fewest boxes cross a cell boundary: boxes on one level straddling the
// plain layout's boundary at 0 get a layer of their own; with no better placing nothing shifts.
TEST(CellGrid, IsLaidWhereTheFewestBoxesCrossACellBoundary) {
  std::vector<Bounds> level;
  for (int i = 0; i < 20; ++i) level.push_back({{i * 3.0f, -0.3f, 0.1f}, {i * 3.0f + 0.5f, 0.3f, 0.6f}});
  const Vec3 o = CellGrid::originFor(2.0f, level);
  EXPECT_EQ(std::floor((-0.3f - o.y) / 2), std::floor((0.3f - o.y) / 2)) << o.y;  // one layer
  EXPECT_EQ(o.z, 0.0f);  // 0.1 .. 0.6 is within a cell already
  EXPECT_EQ(CellGrid::originFor(2.0f, {}).y, 0.0f);
}

}  // namespace
}  // namespace ls::test
