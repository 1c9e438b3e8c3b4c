// Fuzzes the reading and writing of the location block of "Options.Cfg".
//
// Input: eleven texts one after the other, each ended by a backslash and one
// more byte (a backslash written twice stands for one inside a text): the
// text in front of the block, then picture name and text of rows 1 to 5.
// Missing texts are empty. The whole input is also read as a settings text.
//
// Besides running clean under the sanitizers, every input must keep these:
// - any settings text reads without fault; no field holds a comma, each is a
//   run of the text, and the text in front of the block is the text up to the
//   first "Location1=" (any letter case), or, without that key, the whole
//   text, ending in CR LF unless it is empty, each less its lines that begin
//   with a key (any letter case);
// - written with that text in front and five entries without commas or keys,
//   a row reads back otherwise only when its key stands in the text in front,
//   and exactly those rows are named;
// - written from five entries without commas or keys and a text in front
//   without keys (the texts of the input with every comma turned into ";" and
//   every key broken up), the settings text reads back to the same five
//   entries and the same text in front, and writing what was read gives the
//   same bytes again.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "locations/location_block.h"
#include "services/text.h"

namespace {

using qv::CompareMode;
using qv::FindText;
using qv::LocationKey;
using qv::LocationSettings;
using qv::LocationTable;

constexpr CompareMode kAnyCase = CompareMode::CaseInsensitive;
constexpr std::size_t kMaxField = 512;

void Expect(bool holds, const char *rule, std::string_view text)
{
    if (holds) return;
    std::fprintf(stderr, "The location block broke a rule: %s\n  text of %zu bytes\n", rule,
                 text.size());
    std::abort();
}

bool EndsInLineEnd(std::string_view text)
{
    return text.size() >= 2 && text.substr(text.size() - 2) == "\r\n";
}

bool BeginsWithAKey(std::string_view line)
{
    for (int row = 1; row <= qv::kLocationRows; ++row)
        if (FindText(1, line.substr(0, LocationKey(row).size()), LocationKey(row), kAnyCase) == 1)
            return true;
    return false;
}

// Whether `kept` is `source` less some of its lines (each up to and with its
// line feed), every line left out beginning with a key and none kept doing so.
bool IsWithoutTheLinesOfKeys(std::string_view kept, std::string_view source)
{
    std::size_t at = 0;
    for (std::size_t start = 0; start < source.size();) {
        const std::size_t feed = source.find('\n', start);
        const std::size_t end = feed == std::string_view::npos ? source.size() : feed + 1;
        const std::string_view line = source.substr(start, end - start);
        if (BeginsWithAKey(line)) {
            // left out
        } else if (kept.substr(at, line.size()) == line) {
            at += line.size();
        } else {
            return false;
        }
        start = end;
    }
    return at == kept.size();
}

// The field without commas and without any of the five keys in any letter case
// (each key found loses its "=").
std::string Storable(std::string field)
{
    for (char &c : field)
        if (c == ',') c = ';';
    for (bool again = true; again;) {
        again = false;
        for (int row = 1; row <= qv::kLocationRows; ++row) {
            if (const long at = FindText(1, field, LocationKey(row), kAnyCase)) {
                field[static_cast<std::size_t>(at) + 8] = ':';
                again = true;
            }
        }
    }
    return field;
}

void CheckAnyText(std::string_view text)
{
    const LocationSettings read = qv::ReadLocationSettings(text);
    for (const qv::LocationEntry &entry : read.table) {
        for (const std::string *field : {&entry.PictureName, &entry.LocationText}) {
            Expect(!qv::HoldsComma(*field), "a field read holds no comma", text);
            Expect(text.find(*field) != std::string_view::npos, "a field is a run of the text",
                   text);
        }
    }
    const long keyAt = FindText(1, text, LocationKey(1), kAnyCase);
    if (keyAt > 0) {
        Expect(IsWithoutTheLinesOfKeys(read.OptOther,
                                       text.substr(0, static_cast<std::size_t>(keyAt) - 1)),
               "the text in front ends at the first key, less the lines of keys", text);
    } else {
        const std::string_view front = read.OptOther;
        const bool closed = !front.empty() && !IsWithoutTheLinesOfKeys(front, text);
        Expect(front.empty() || EndsInLineEnd(front),
               "without the key the text in front ends in CR LF", text);
        Expect(IsWithoutTheLinesOfKeys(closed ? front.substr(0, front.size() - 2) : front, text),
               "without the key the whole text is in front, less the lines of keys", text);
    }
}

// Written after the text in front of `text` with `table` (no commas, no
// keys), the rows named as reading back otherwise are those that do, and
// each has its key in the text in front.
void CheckReadBack(std::string_view text, const LocationTable &table)
{
    const std::string front = qv::TextInFrontOfBlock(text);
    const std::string written = qv::BuildSettingsText(front, table) + "\r\n";
    const std::vector<int> named = qv::RowsReadBackOtherwise(written, table);
    for (int row = 1; row <= qv::kLocationRows; ++row) {
        const bool isNamed = std::find(named.begin(), named.end(), row) != named.end();
        const bool same = qv::ReadLocationEntry(written, row) == table[std::size_t(row - 1)];
        Expect(isNamed == !same, "exactly the rows that read back otherwise are named", written);
        Expect(same || FindText(1, front, LocationKey(row), kAnyCase) > 0,
               "a row reads back otherwise only when its key stands in front", written);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view raw(reinterpret_cast<const char *>(data), size);
    CheckAnyText(raw);

    FuzzedDataProvider input(data, size);
    const std::string optOther = Storable(input.ConsumeRandomLengthString(kMaxField));
    LocationTable table;
    for (qv::LocationEntry &entry : table) {
        entry.PictureName = Storable(input.ConsumeRandomLengthString(kMaxField));
        entry.LocationText = Storable(input.ConsumeRandomLengthString(kMaxField));
    }
    Expect(qv::FirstRowThatCannotBeStored(table) == 0, "the entries are storable", raw);

    CheckReadBack(raw, table);

    const std::string written = qv::BuildSettingsText(optOther, table);
    CheckAnyText(written);
    const LocationSettings read = qv::ReadLocationSettings(written);
    Expect(read.OptOther == optOther, "the text in front reads back unchanged", written);
    Expect(read.table == table, "the five entries read back unchanged", written);
    Expect(qv::BuildSettingsText(read.OptOther, read.table) == written,
           "writing what was read gives the same bytes", written);
    return 0;
}
