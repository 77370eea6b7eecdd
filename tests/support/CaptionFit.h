#pragma once
// Whether a window's captions can be read at the size it has: no caption cut, none
// outside what holds it, no two labels on each other.

#include <gtest/gtest.h>

class QWidget;

namespace corvane::testing {

// Every visible label, radio button, check box and group box of `window` is at least as
// wide as its text asks and lies inside its parent; no two visible labels meet, except
// a label and the labels drawn over it. Lay the window out (show it) first.
::testing::AssertionResult CaptionsFit(const QWidget& window);

} // namespace corvane::testing
