#include "knowledge/kbase.h"

#include <algorithm>

#include "services/files.h"
#include "services/memory.h"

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

std::string KBaseSaveName(std::string_view programFolder, std::string_view fileTitle)
{
    std::string name(programFolder);
    name.append(fileTitle);
    return name;
}

FileStatus ReadKnowledgeBase(const std::string &fileName, std::string &text)
{
    std::string read;
    FileStatus status = ReadWholeFile(fileName, read);
    if (status) status = CheckShownTextFits(read.size(), read);
    if (status) text = std::move(read);
    return status;
}

FactsImport ImportFacts(const std::string &fileName)
{
    FactsImport import;
    import.status = ReadWholeFile(fileName, import.text);
    if (import.status) {
        import.facts = GetFactsText(import.text);
        import.status = CheckShownTextFits(import.text.size(), import.facts);
    }
    if (!import.status) {
        import.text.clear();
        import.facts.clear();
    }
    return import;
}

}  // namespace qv
