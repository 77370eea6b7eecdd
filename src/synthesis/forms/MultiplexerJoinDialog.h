#pragma once
// "Load and Multiplex Circuits": loads the netlists of several channel filters and
// joins them into one N-port multiplexer in the design's circuit, each further channel
// opened by a multiplexer junction record, with a port pair per channel from the
// connection table the user edits.

#include "design/forms/HatchedDialog.h"
#include <array>
#include <memory>
#include <string>

namespace Ui {
class TMultiplexJoin;
}

namespace corvane {

struct CIRCUIT;

inline constexpr int MaxJoinChannels = 12;
inline constexpr int MaxJoinPorts = 6;

// Shows the dialog modally. True when it closed with OK and the circuit now holds the
// joined multiplexer; a refused join leaves the circuit as it was and returns false.
bool RunMultiplexJoin(QWidget* owner);

class TMultiplexJoin : public HatchedDialog {
    Q_OBJECT
public:
    explicit TMultiplexJoin(QWidget* owner = nullptr);
    ~TMultiplexJoin() override;

    // True after OK built the multiplexer into the circuit.
    bool Joined() const { return joined_; }

public slots:
    void load();
    void OKButtClick();
    void CallHelpClick();

private:
    // The counts and port impedances; false after the message of a refused field.
    bool ReadCounts();
    void ChooseChannelFiles();
    void WriteConnectionTable();
    // Builds the joined netlist into `joined`; false after a message.
    bool JoinChannels(CIRCUIT& joined) const;
    bool ReadConnectionTable(CIRCUIT& joined) const;

    std::unique_ptr<::Ui::TMultiplexJoin> ui_;
    bool loaded_ = false;
    bool joined_ = false;
    int channelCount_ = 0;
    int portCount_ = 0;
    double commonPortZ_ = 0;
    double outputPortZ_ = 0;
    std::string directory_;
    std::array<std::string, MaxJoinChannels + 1> fileNames_; // from 1: the chosen paths, whole
    std::string lastFileName_;
};

} // namespace corvane
