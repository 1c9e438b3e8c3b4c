#include "knowledge/kbase.h"

#include <algorithm>

#include "services/files.h"

namespace qv {

namespace {

// The one character after a full stop that separates two facts and is not
// part of either.
bool IsFactSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string FactParagraph(std::string_view fact)
{
    std::string paragraph;
    paragraph.reserve(fact.size() + kFactEnd.size());
    paragraph.append(fact);
    paragraph.append(kFactEnd);
    return paragraph;
}

std::string GetFactsText(std::string_view text)
{
    std::string facts;
    std::size_t start = 0;  // where the next fact begins
    std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return facts;
    // The facts never hold more than the text, and each full stop adds one CR LF CR LF.
    const auto fullStops = static_cast<std::size_t>(std::count(text.begin(), text.end(), '.'));
    facts.reserve(text.size() + fullStops * kFactEnd.size());
    while (dot != std::string_view::npos) {
        facts.append(text.substr(start, dot + 1 - start));
        facts.append(kFactEnd);
        start = dot + 1;
        if (start < text.size() && IsFactSeparator(text[start])) ++start;
        dot = text.find('.', start);
    }
    return facts;
}

std::string KBaseSaveName(std::string_view fileTitle)
{
    return GetProgramFolder() + std::string(fileTitle);
}

}  // namespace qv
