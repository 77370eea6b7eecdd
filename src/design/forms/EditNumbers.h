#pragma once
// How every dialog reads a number back from an edit.

class QLineEdit;

namespace corvane {

// "%lf" of the edit's text (at most 255 characters, C locale); a text without a
// number leaves `value` as it was. True when a number was read.
bool ReadEditNumber(const QLineEdit& edit, double& value);

} // namespace corvane
