#pragma once
// Offscreen renders of outline sheets and their comparison with reviewed reference
// images kept in tests/data/images/. Set CORVANE_WRITE_REFERENCE_IMAGES=1 to (re)write
// the references after reviewing a drawing change; a failed comparison leaves the
// render beside the test program as <name>.actual.png for review.

#include <QImage>
#include <QSize>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "outline/OutlineSheet.h"

namespace corvane::testing {

// White sheet of `size` pixels, mapped to sheet units, drawn by `draw`.
QImage RenderOutlineDrawing(OutlineSheet& sheet, const std::function<void(OutlineCanvas&)>& draw,
                            QSize size = QSize(1050, 800));

// The drawing's texts must be readable first: no text box meets another text, and none
// outside a view or connector lies on one (checked on the last render's layout).
// Pixels whose largest channel difference exceeds channelTolerance count as
// different; the images match while at most maxDifferentFraction of them do and no
// square of a text line's height holds more than a few (a moved text or dimension
// changes its whole ink in one place).
::testing::AssertionResult MatchesReferenceImage(const QImage& image, const std::string& name,
                                                 double maxDifferentFraction = 0.003, int channelTolerance = 64);

} // namespace corvane::testing
