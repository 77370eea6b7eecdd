#pragma once
// What a printed PDF holds that a print test checks: its page count and the first
// page's size in points (width > height for landscape).

#include <QRegularExpression>
#include <QString>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace corvane::testing {

struct PdfFacts {
    int pages = 0;
    double width = 0;
    double height = 0;
};

inline PdfFacts ReadPdfFacts(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const QString text = QString::fromLatin1(buffer.str());
    PdfFacts facts;
    facts.pages = static_cast<int>(text.count(QRegularExpression("/Type\\s*/Page(?![s\\w])")));
    const QRegularExpressionMatch box =
        QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)").match(text);
    if (box.hasMatch()) {
        facts.width = box.captured(1).toDouble();
        facts.height = box.captured(2).toDouble();
    }
    return facts;
}

} // namespace corvane::testing
