#pragma once
// What a refusal promises when it names a value: the limit, the side refused, whether
// the limit itself is refused, and the rule's wording without its numbers.

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

// A limit as a promise: the value, and on which side of it values are refused (+1: the
// larger ones, "at most", "below", "or less"; -1: the smaller ones, "at least", "above").
// Of the bounds a message names ("above 0 and not above 1", "from 1 to 13"), the one the
// typed value breaks. A share ("32%") is no value of the field and is not taken.
struct PromisedLimit {
    double value = 0.0;
    int refusedSide = 0;
    bool strict = false;     // "below", "above": the limit itself is refused
    bool fieldRange = false; // "must be a number ...": the field's own range, before any rule
    std::string wording;     // the message without its numbers: which rule it is
    // The other bound of a run the typed value lies in ("at most 452 or at least 454"):
    // values past it on the refused side are allowed again.
    std::optional<double> runEnd;
    bool AllowedAgain(double v) const { return runEnd && refusedSide * (v - *runEnd) >= 0.0; }
};

inline std::string WordingOf(const std::string& text)
{
    static const QRegularExpression number(R"([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)");
    return QString::fromStdString(text).replace(number, "#").toStdString();
}

inline std::optional<PromisedLimit> PromiseOf(const std::string& text, double typed)
{
    const QString t = QString::fromStdString(text);
    static const QString number = R"(([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)(?![0-9.]*\s*%))";
    struct Word {
        QRegularExpression pattern;
        int side;
        bool strict;
    };
    static const Word words[] = {
        {QRegularExpression("(?:at most|up to|must be <=|no more than|not above)\\s+" + number), +1, false},
        {QRegularExpression("(?:below|less than)\\s+" + number), +1, true},
        {QRegularExpression("must be <\\s+" + number), +1, true},
        {QRegularExpression(number + "(?:\\s*[A-Za-z]+)? or less"), +1, false},
        {QRegularExpression("(?:at least|must be >=|no less than|not below)\\s+" + number), -1, false},
        {QRegularExpression("(?<!not )(?:above|more than|greater than)\\s+" + number), -1, true},
        {QRegularExpression("must be >\\s+" + number), -1, true},
        {QRegularExpression(number + "(?:\\s*[A-Za-z]+)? or more"), -1, false},
        {QRegularExpression("from\\s+" + number + "\\s+to"), -1, false},
        {QRegularExpression("from\\s+[-+]?[0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?\\s+to\\s+" + number), +1, false},
    };
    struct Bound {
        qsizetype at;
        PromisedLimit limit;
    };
    std::vector<Bound> bounds;
    for (const Word& w : words) {
        auto matches = w.pattern.globalMatch(t);
        while (matches.hasNext()) {
            const auto m = matches.next();
            bounds.push_back({m.capturedStart(), PromisedLimit{m.captured(1).toDouble(), w.side, w.strict, false, {}, std::nullopt}});
        }
    }
    if (bounds.empty()) {
        return std::nullopt;
    }
    std::sort(bounds.begin(), bounds.end(), [](const Bound& a, const Bound& b) { return a.at < b.at; });
    const auto breaks = [typed](const PromisedLimit& l) {
        const double d = l.refusedSide * (typed - l.value);
        return l.strict ? d >= 0.0 : d > 0.0;
    };
    PromisedLimit chosen = bounds.back().limit;
    for (const Bound& b : bounds) {
        if (breaks(b.limit)) {
            chosen = b.limit;
        }
    }
    // Broken on both sides: the typed value lies in a run refused between the two.
    for (const Bound& b : bounds) {
        if (breaks(b.limit) && b.limit.refusedSide == -chosen.refusedSide) {
            chosen.runEnd = b.limit.value;
        }
    }
    chosen.fieldRange = text.find("must be a number") != std::string::npos ||
                        text.find("must be a whole number") != std::string::npos;
    chosen.wording = WordingOf(text);
    return chosen;
}

} // namespace corvane::testing
