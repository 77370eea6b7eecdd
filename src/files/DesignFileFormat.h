#pragma once
// Text layer of the design files: printf-style number formatting and line scanning
// that never depend on the user's locale, whole-file reading, and writing through a
// temporary file so that a failed write never destroys the previous file.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "design/FileWrite.h"

namespace corvane::filetext {

// Why a file was refused: the line (from 1) and a short reason.
struct DesignFileFault : std::runtime_error {
    DesignFileFault(int lineNumber, const std::string& reason);
    int line;
};

// Appends values in the C formats the files use. Every call returns the writer, so
// a line reads like its format: out << I(n) << ' ' << F(x) << '\n'.
class FileWriter {
public:
    struct I { int64_t value; };         // "%d", "%lu"
    // A number that the format would not read back exactly gets the shortest text
    // that does, so every value read back is the one written. A value names its field
    // (and index, -1 for none), so that one the reader would refuse can be told; an
    // unloaded Q reads back plus infinity, which stands for a lossless element.
    struct F { double value; const char* field = nullptr; int index = -1; bool isQuality = false; }; // "%f"
    struct G { double value; const char* field = nullptr; int index = -1; bool isQuality = false; }; // "%g"
    struct Padded5 { std::string_view text; }; // "%-5s"

    FileWriter& operator<<(I v);
    FileWriter& operator<<(F v);
    FileWriter& operator<<(G v);
    FileWriter& operator<<(Padded5 v);
    FileWriter& operator<<(char c);            // "%c" and literal separators
    FileWriter& operator<<(std::string_view s); // "%s"

    const std::string& Text() const { return text_; }
    // The text, or nullopt when a value was written that the reader refuses (NaN or an
    // infinity where a finite number belongs); `unreadable` then receives the first
    // such value's field, or its line and place where it has no name.
    std::optional<std::string> Result(std::string* unreadable = nullptr) const;

private:
    void CheckReadable(double value, bool isQuality, const char* field, int index);

    std::string text_;
    std::string unreadable_;
};

using I = FileWriter::I;
using F = FileWriter::F;
using G = FileWriter::G;
using Padded5 = FileWriter::Padded5;

// Reads the values of one line the way the C scanf formats do, but strictly: a
// number must end at a blank, a comma or the line end, and every failure throws a
// DesignFileFault naming the line.
class LineScanner {
public:
    LineScanner(std::string_view line, int lineNumber) : rest_(line), whole_(line), line_(lineNumber) {}

    int32_t Int();              // "%d"
    int64_t Long();             // "%ld", "%lu"
    double Real();              // "%lf": a finite number
    // An unloaded Q: "%lf" or an infinity in either runtime's spelling, which stands
    // for a lossless element; never NaN or minus infinity.
    double Quality();
    char NextChar();            // " %c": the first character after blanks
    void Expect(char separator); // a literal such as ',' (blanks before it allowed)
    std::string Word();         // "%s": characters up to the next blank
    bool AtEnd();               // only blanks remain
    void End();                 // throws unless only blanks remain
    std::string_view Whole() const { return whole_; }
    int Line() const { return line_; }
    [[noreturn]] void Fail(const std::string& reason) const;

private:
    void SkipBlanks();
    void CheckNumberEnd();
    double Number();            // any number, inf and nan in either spelling included
    template <typename Integer>
    Integer Whole();

    std::string_view rest_;
    std::string_view whole_;
    int line_;
};

// The lines of a file read whole; "\r\n" and "\n" both end a line.
class FileReader {
public:
    explicit FileReader(std::string_view text) : rest_(text) {}

    LineScanner NextLine();         // throws when the file has ended
    // Whole-line conveniences: the line must hold exactly the one value.
    int32_t IntLine();
    double RealLine();
    double QualityLine();
    char FirstCharLine();           // "%c" line: its first character but CR, 0 for none
    std::string TextLine();         // "%s" line: the whole line without its end
    void ExpectEnd();               // throws when anything but blank lines is left
    bool AtEnd() const;             // only blank lines are left
    int LineNumber() const { return line_; }
    [[noreturn]] void Fail(const std::string& reason) const;

private:
    std::string_view rest_;
    int line_ = 0;
};

// Throws a fault on the reader's current line unless `condition` holds.
void Require(bool condition, const FileReader& in, const std::string& reason);

// "<KIND> file not read! <path> line <n>: <reason>"
std::string DamagedFileMessage(std::string_view kind, std::string_view path, const DesignFileFault& fault);

} // namespace corvane::filetext
