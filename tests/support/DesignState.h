#pragma once
// Test fixture: a fresh, zero-filled set of design blocks, the scripted Ui and a
// temporary working folder (also HomeDir) for every test.

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "support/ScriptedUi.h"

namespace corvane::testing {

// Checks that the test program runs with its QApplication (made by the test main).
void EnsureQApplication();

// The bytes of a block, to show that a refused command changed nothing.
template <typename Block>
std::vector<unsigned char> Bytes(const Block& block)
{
    std::vector<unsigned char> bytes(sizeof(Block));
    std::memcpy(bytes.data(), &block, sizeof(Block));
    return bytes;
}

// Path of a fixture under tests/data.
inline std::string DataFile(const std::string& name) { return std::string(CORVANE_TEST_DATA) + "/" + name; }

// The cavity the puck designer's tests solve: a 10 x 4.4 mm puck of er 38 on a 5.3 mm
// mount in a 25 x 15 mm silver cavity (TE01delta near 5.27 GHz), shown in GHz and mm.
void SetStandardPuckCavity();

class DesignStateTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Path of a file in the working folder.
    std::filesystem::path WorkFile(const std::string& name) const { return workDir_ / name; }
    const std::filesystem::path& WorkDir() const { return workDir_; }

    ScriptedUi ui;

private:
    std::filesystem::path workDir_;
    std::filesystem::path previousDir_;
};

} // namespace corvane::testing
