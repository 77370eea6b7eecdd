#pragma once
// Line edits wide enough for the whole text the program writes into them: a frequency in
// hertz or a length in mils runs to more digits than a field's default width holds, and
// an edit too narrow scrolls its first digits out of sight.

class QLineEdit;
class QWidget;

namespace corvane {

// Widens `edit` (its minimum width, never less than it was) to hold its text.
void WidenToText(QLineEdit& edit);

// Every line edit of `window` holds its text now, and again each time the program
// writes a new one, once the window is idle (texts a busy Calc tries and takes back do
// not count); what the user types does not move the layout under the cursor.
void KeepTextsWhole(QWidget& window);

} // namespace corvane
