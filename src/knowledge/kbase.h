#pragma once

// The knowledge base as text: one fact per paragraph, each fact followed by
// CR LF CR LF, and the splitting of a plain text into such facts. No widgets.

#include <string>
#include <string_view>

#include "services/files.h"

namespace qv {

// What follows every fact in a knowledge base: an empty line after it.
inline constexpr std::string_view kFactEnd = "\r\n\r\n";

// `fact` followed by CR LF CR LF, taken unchanged (an empty fact too).
std::string FactParagraph(std::string_view fact);

// The facts of a plain text, each followed by CR LF CR LF, ready to be put at
// the end of a knowledge base.
//
// Every full stop ends a fact and belongs to it. The first fact begins at the
// first character of the text; each later one right after the previous full
// stop, except that one white-space character there (space, tab, CR or LF) is
// dropped. Nothing else is removed: no trimming, no joining of lines. Text
// after the last full stop is not a fact; a text without a full stop gives
// nothing. Linear in the length of the text.
std::string GetFactsText(std::string_view text);

// Where a knowledge base saved under `fileTitle` goes: always the program
// folder followed by the title, without any extension added.
std::string KBaseSaveName(std::string_view programFolder, std::string_view fileTitle);

// Reads a knowledge base whole into `text`, to be shown as it stands. Fails
// with the file's reason, or when the machine has not the memory to show it.
FileStatus ReadKnowledgeBase(const std::string &fileName, std::string &text);

// A plain text file read for its facts.
struct FactsImport {
    FileStatus status;  // the file's reason, or that its facts cannot be shown
    std::string text;   // the whole text of the file
    std::string facts;  // GetFactsText of it
};
FactsImport ImportFacts(const std::string &fileName);

}  // namespace qv
