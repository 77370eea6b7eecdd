#include "design/forms/EditNumbers.h"

#include <QLineEdit>
#include <cstdio>
#include <string>

namespace corvane {

bool ReadEditNumber(const QLineEdit& edit, double& value)
{
    const std::string text = edit.text().left(255).toStdString();
    double parsed = 0.0;
    if (std::sscanf(text.c_str(), "%lf", &parsed) != 1)
        return false;
    value = parsed;
    return true;
}

} // namespace corvane
