#pragma once
// How every dialog reads a number back from an edit: the whole text one number in the C
// locale, finite and inside the field's range, or refused with one message that names
// the field, leaving the field selected for the correction.

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "design/NumberText.h"
#include "design/SingleTermination.h"

class QLineEdit;

namespace corvane {


// "%lf" of the edit's text (at most 255 characters, C locale); a text without a finite
// number leaves `value` as it was. True when a number was read.
bool ReadEditNumber(const QLineEdit& edit, double& value);

// The values a field takes, in base units (hertz, ohms, farads, henries, inches).
struct FieldRange {
    double low;
    double high;
    bool lowIncluded = true;
    bool highIncluded = true;
    bool Contains(double value) const;
};

// What physics allows for the kinds of field the dialogs read; the ceilings only keep
// nonsense such as 1e308 out of the arithmetic, far above any filter built.
namespace FieldRanges {
inline constexpr FieldRange Frequency{0.0, 1e12, false, true};   // up to 1 THz
inline constexpr FieldRange Impedance{0.0, 1e6, false, true};    // ohms
inline constexpr FieldRange Capacitance{0.0, 1.0, false, true};  // farads
inline constexpr FieldRange Inductance{0.0, 1e3, false, true};   // henries
inline constexpr FieldRange Length{0.0, 1e4, false, true};       // inches
inline constexpr FieldRange Quality{0.0, 1e9, false, true};      // unloaded Q
inline constexpr FieldRange Permittivity{1.0, 1e4};              // relative
inline constexpr FieldRange Ripple{0.0, 100.0};                  // dB; 0 is Butterworth
inline constexpr FieldRange Level{0.0, 300.0, false, true};      // dB above 0
inline constexpr FieldRange Ratio{0.0, HighestRatio};            // termination ratio, 0 = single
inline constexpr FieldRange Scale{0.0, 100.0, false, true};      // drawing scale
} // namespace FieldRanges

// "<name> must be a number from 1 to 23" and the like, the range shown in display units
// (base value / toBase).
std::string RangeMessage(const QString& name, const FieldRange& range, double toBase = 1.0);

// An engine's refusal that names a field (design/RefusalField.h) puts the cursor there
// with its text selected, as a field's own refusal does; returns `refusal`.
struct RefusalFocus {
    int refusal;
    QLineEdit* edit;
};
int FocusRefusedField(int refusal, std::initializer_list<RefusalFocus> fields);

// Reads the fields of one dialog in order. The first field refused shows its message
// (`ownMessage` when the field has one of its own), takes the focus with its text
// selected, and every later read is skipped; nothing is written for a refused field.
class FieldReader {
public:
    // A quiet reader refuses as well but says nothing and leaves the focus alone (for
    // fields read again while the user moves between them).
    explicit FieldReader(bool report = true) : report_(report) {}

    // A number shown in display units; the value kept is shown value x `toBase`. A field
    // that is not there (null) is not read.
    FieldReader& Number(QLineEdit* edit, const QString& name, const FieldRange& range, double toBase,
                        double& value, std::string_view ownMessage = {});
    FieldReader& Number(QLineEdit* edit, const QString& name, const FieldRange& range, double& value,
                        std::string_view ownMessage = {})
    {
        return Number(edit, name, range, 1.0, value, ownMessage);
    }
    // A whole number from low to high.
    FieldReader& Whole(QLineEdit* edit, const QString& name, int32_t low, int32_t high, int32_t& value,
                       std::string_view ownMessage = {});
    // A count from low to high: one above high gets `aboveMessage` (a window's own words
    // for too many), any other refusal the range message.
    FieldReader& Count(QLineEdit* edit, const QString& name, int32_t low, int32_t high, int32_t& value,
                       std::string_view aboveMessage);
    // A relative permittivity of at least 1; a negative one marks a user's material and
    // counts by its size.
    FieldReader& Permittivity(QLineEdit* edit, const QString& name, double& value, std::string_view ownMessage = {});
    // A termination ratio (FieldRanges::Ratio); where the construction needs two
    // resistive ends, 0 (a single termination) is refused with TwoTerminationsMessage.
    FieldReader& Ratio(QLineEdit* edit, const QString& name, bool needsTwoEnds, double& value);
    // Refuses `edit` with `message` (a check across fields); false.
    bool Refuse(QLineEdit* edit, std::string_view message);

    bool Ok() const { return ok_; }

private:
    bool report_;
    bool ok_ = true;
};

} // namespace corvane
