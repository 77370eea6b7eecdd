/*
 * Plays the user for the code under test. Message, value and modal boxes are recorded first, then
 * answered from what the test queued or registered. When nothing scripted is left, a wander
 * handler gives a neutral reply, and without one the test fails. ADD_FAILURE does not end the
 * test, so those paths still return a cancel or an empty value for the caller to go on with.
 */
#include "support/ScriptedUi.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace corvane::testing {

bool ScriptedUi::Showed(std::string_view text) const
{
    // The whole text must match; captions are not compared.
    for (const auto& m : messages_)
        if (m.text == text)
            return true;
    return false;
}

int ScriptedUi::MessageBox(std::string_view caption, std::string_view text, MessageButtons buttons)
{
    messages_.push_back({std::string(caption), std::string(text), buttons});
    // An Ok box takes nothing from the queue, so tests queue answers for questions only.
    if (buttons == MessageButtons::Ok)
        return IdOk;
    if (answers_.empty() && wander_)
        return buttons == MessageButtons::YesNoSafeNo ? IdNo : IdYes;
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: [" << caption << "] " << text;
        return IdCancel;
    }
    const int answer = answers_.front();
    answers_.pop_front();
    if (answer == PressEnter)
        return buttons == MessageButtons::YesNoSafeNo ? IdNo : IdYes;
    return answer;
}

std::optional<std::string> ScriptedUi::InputBox(std::string_view caption, std::string_view prompt,
                                                std::string_view defaultText)
{
    // Value boxes are stored as Ok messages, so Showed and LastMessage find their prompts too.
    messages_.push_back({std::string(caption), std::string(prompt), MessageButtons::Ok});
    offered_.emplace_back(defaultText);
    if (inputs_.empty() && wander_)
        return std::string(defaultText);
    if (inputs_.empty()) {
        ADD_FAILURE() << "unexpected value box: [" << caption << "] " << prompt;
        return std::nullopt;
    }
    auto answer = inputs_.front();
    inputs_.pop_front();
    return answer;
}

int ScriptedUi::RunModal(QDialog& dialog)
{
    const std::string name = dialog.objectName().toStdString();
    // Noted before the script runs, so a dialog opened from inside the script is listed after this
    // one.
    shownDialogs_.push_back(name);
    const auto script = dialogs_.find(name);
    if (script == dialogs_.end() && wander_)
        return wander_(dialog);
    if (script == dialogs_.end()) {
        ADD_FAILURE() << "unexpected dialog: " << name;
        return IdCancel;
    }
    return script->second(dialog);
}

std::string ScriptedUi::NextFile(std::string_view caption)
{
    if (files_.empty() && wander_)
        return {};
    if (files_.empty()) {
        ADD_FAILURE() << "unexpected file dialog: " << caption;
        return {};
    }
    std::string path = files_.front();
    files_.pop_front();
    return path;
}

std::string ScriptedUi::OpenFileName(std::string_view caption, std::string_view, std::string_view)
{
    return NextFile(caption);
}

std::string ScriptedUi::SaveFileName(std::string_view caption, std::string_view, std::string_view)
{
    return NextFile(caption);
}

bool ScriptedUi::OpenUrl(std::string_view url)
{
    urls_.emplace_back(url);
    return openUrlResult_;
}

} // namespace corvane::testing
