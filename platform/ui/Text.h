#pragma once
// On-screen text (registered as "Text"): the string, its colour, and how it sits in its rectangle:
// the font size in canvas units, the style, the alignment, and whether long lines wrap at the
// rectangle's width and lines past its height are cut off or run over.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>

namespace ls {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text final : public Component {
 public:
  static void reflect(TypeBuilder<Text>& t);

  std::string text;
  Color color;
  int fontSize = 24;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
};

}  // namespace ls
