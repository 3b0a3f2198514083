#pragma once

#include "behaviors/named_behavior.h"

namespace kestrune::behaviors {

// "path": the element's text on one line, vertically centred, shortened in the middle with an
// ellipsis so that a path keeps its file name.
class PathText : public NamedBehavior {
 public:
  PathText();
  bool OnDraw(HELEMENT element, unsigned layer, void* canvas, const html::Rect& area) override;
};

}  // namespace kestrune::behaviors
