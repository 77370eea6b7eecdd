#pragma once
// One Calc of a spec dialog as the user presses it: fields typed, the cursor left in the
// field a refusal is to be read at, Calc pressed once; what it showed and where it left
// the cursor.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <map>
#include <string>

#include "resonators/forms/TubeDimensionsDialog.h"
#include "support/DialogFocus.h"
#include "support/RefusalCause.h"
#include "support/ScriptedUi.h"

namespace corvane::testing {

struct TypedCalc {
    std::string last;
    std::string messages; // every message, one a line
    std::string focused;
    bool built = false;
    bool NamesValue() const { return NamesANumber(last); }
};

// Each text into the edit of that name, or an editable combo's text where no edit has it.
inline void TypeFields(QDialog& d, const std::map<std::string, std::string>& fields)
{
    for (const auto& [name, text] : fields) {
        if (auto* edit = d.findChild<QLineEdit*>(QString::fromStdString(name)))
            edit->setText(QString::fromStdString(text));
        else
            d.findChild<QComboBox*>(QString::fromStdString(name))->setEditText(QString::fromStdString(text));
    }
}

// `fields` typed, the cursor put in `cursor`, Calc pressed once (a refusal then
// cancelled): where it left the cursor and whether it closed; the dialog's result.
inline int TypeAndPressCalc(QDialog& d, const std::map<std::string, std::string>& fields, const char* cursor,
                            TypedCalc& seen)
{
    TypeFields(d, fields);
    d.findChild<QLineEdit*>(cursor)->setFocus();
    const PressedCalc pressed = PressCalcAndCancelRefused(d);
    seen.focused = pressed.focused;
    seen.built = pressed.built;
    return seen.built ? IdOk : IdCancel;
}

// The tube window, where a Calc opens it, takes the frame it opens with: its Calc pressed
// once, then closed.
inline void TubeWindowTakesItsFrame(ScriptedUi& ui)
{
    ui.OnDialog("TubeDimens", [](QDialog& d) {
        d.findChild<QPushButton*>("Calc")->click();
        const bool solved = static_cast<TTubeDimens&>(d).Solved();
        d.findChild<QPushButton*>("Close")->click();
        return solved ? IdOk : IdCancel;
    });
}

// The messages `ui` showed since they were last cleared, into `seen`.
inline void ReadMessages(const ScriptedUi& ui, TypedCalc& seen)
{
    for (const auto& m : ui.Messages())
        seen.messages += m.text + "\n";
    seen.last = ui.LastMessage();
}

} // namespace corvane::testing
