/*
 * Puts the process under a locale with a decimal comma, calls UseCNumericLocale, and checks that C
 * and Qt number conversion both use the point. It takes an installed locale first, then tries to
 * compile one, and skips if neither works.
 */
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "platform/QtUi.h"

namespace corvane {
namespace {

bool DecimalPointIsComma() { return std::string(std::localeconv()->decimal_point) == ","; }

// On success the comma locale stays in force for the caller. The name being accepted is not
// enough; the separator is checked too.
bool TrySetCommaLocale()
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "ru_RU.UTF-8",
                             "de_DE", "fr_FR"}) {
        if (std::setlocale(LC_NUMERIC, name) && DecimalPointIsComma())
            return true;
    }
    std::setlocale(LC_NUMERIC, "C");
    return false;
}

// Where no comma locale is installed but the locale sources are, compile one into a
// private folder that the C library then searches (LOCPATH).
bool BuildCommaLocale(const QString& folder)
{
    if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE"))
        return false;
    QProcess localedef;
    localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", folder + "/de_DE.UTF-8"});
    if (!localedef.waitForFinished(60000))
        return false;
    // Must come before setlocale, which looks up the folder when it loads the locale.
    setenv("LOCPATH", folder.toLocal8Bit().constData(), 1);
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && DecimalPointIsComma();
}

std::string Format(double x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", x);
    return text;
}

class NumericLocale : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The locale is process-wide, and localeFolder is deleted with the fixture, so neither may
        // linger for later tests.
        unsetenv("LOCPATH");
        UseCNumericLocale();
    }
    QTemporaryDir localeFolder;
};

TEST_F(NumericLocale, FilesUseThePointWhateverTheUsersLocale)
{
    if (!TrySetCommaLocale() && !BuildCommaLocale(localeFolder.path()))
        GTEST_SKIP() << "no locale with a decimal comma is available";
    ASSERT_EQ(Format(1.5), "1,50"); // the comma locale is really in force

    UseCNumericLocale();

    EXPECT_EQ(Format(1.5), "1.50");
    char* end = nullptr;
    const char* text = "2.75e9";
    EXPECT_EQ(std::strtod(text, &end), 2.75e9);
    // Under a comma locale strtod would stop at the point and return 2.
    EXPECT_EQ(*end, '\0');
    double scanned = 0;
    EXPECT_EQ(std::sscanf("0.125", "%lf", &scanned), 1);
    EXPECT_EQ(scanned, 0.125);
    EXPECT_EQ(QLocale().toString(1.5).toStdString(), "1.5");
}

} // namespace
} // namespace corvane
