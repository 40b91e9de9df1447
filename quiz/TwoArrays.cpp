/*
 * Keeps array1 as long as array2 by cutting or padding array1 in OnValidate; array2 is never
 * changed.
 */
#include "quiz/TwoArrays.h"

#include "platform/core/Reflection.h"

void TwoArrays::reflect(ls::TypeBuilder<TwoArrays>& t) {
  t.field("array1", &TwoArrays::array1).field("array2", &TwoArrays::array2).op("OnValidate", &TwoArrays::OnValidate);
}
LS_REGISTER_COMPONENT(TwoArrays);

void TwoArrays::OnValidate() {
  if (array1.size() != array2.size()) align(array1, array2.size());
}

void TwoArrays::align(std::vector<std::string>& list, std::size_t length) {
  // Taken before resizing: {a, b} at length 4 becomes {a, b, b, b}.
  std::string fill = list.empty() ? std::string() : list.back();
  list.resize(length, fill);
}
