#pragma once
// An authoring helper that keeps two text lists at the same length: array1 follows array2's length.

#include "platform/core/Component.h"

#include <cstddef>
#include <string>
#include <vector>

class TwoArrays : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<TwoArrays>& t);

  std::vector<std::string> array1;
  std::vector<std::string> array2;

  // authoring
  void OnValidate();  // called after the designer edits a list: align array1 to array2's length

  // Give `list` the length `length`: entries past it are dropped, new ones repeat the last entry
  // (or are empty texts when the list was empty).
  static void align(std::vector<std::string>& list, std::size_t length);
};
