#pragma once
// File > Send: a request for quote, a bug report or a comment to the maker, with the
// design attached as its five files for the first two kinds. The sender's details
// are kept in "user.dat" of the working folder.

#include "design/forms/HatchedDialog.h"
#include <memory>
#include <string>

namespace Ui {
class TEmail;
}

namespace corvane {

enum MailKind : int { MailQuoteRequest = 0, MailBugReport = 1, MailComment = 2 };

class TEmail : public HatchedDialog {
    Q_OBJECT
public:
    explicit TEmail(QWidget* owner = nullptr);
    ~TEmail() override;

    // Index of the selected kind in "Select Type".
    int SelectedType() const;

public slots:
    // Replaces the message text by the template of the selected kind.
    void TypeClick();
    // Builds the message and hands it to the mail transport. False when a sender
    // field was refused and nothing was sent or written.
    bool SendClick();
    void CallHelpClick();

protected:
    // Every way of closing saves the sender's details.
    void done(int result) override;

private:
    void SaveUserData() const;
    void OnFocusChanged(QWidget* old, QWidget* now);
    std::string MessageBody() const;
    bool SenderFieldsAcceptable() const;

    std::unique_ptr<::Ui::TEmail> ui_;
};

// Shows the mail dialog modally.
void SendDesignByMail(QWidget* owner);

} // namespace corvane
