#pragma once
// Whether a window's captions and fields can be read at the size it has: no caption cut,
// none outside what holds it, no two labels on each other, no field's text cut.

#include <gtest/gtest.h>

class QLabel;
class QWidget;

namespace corvane::testing {

// Every visible label, radio button, check box and group box of `window` is at least as
// wide as its text asks and lies inside its parent; no two visible labels meet, except
// a label and the labels drawn over it. Lay the window out (show it) first.
::testing::AssertionResult CaptionsFit(const QWidget& window);

// `label` shows its whole text on one line: it does not wrap, and the line is no wider
// than the room inside its frame.
::testing::AssertionResult OnOneLine(const QLabel& label);

// Every visible line edit of `window` (the edits of editable combo boxes too) has room
// for its whole text, from the first character to the last. Lay the window out first.
::testing::AssertionResult TextsShownWhole(const QWidget& window);

} // namespace corvane::testing
