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
//   text, ending in CR LF unless it is empty;
// - written from five entries without commas or keys and a text in front
//   without keys (the texts of the input with every comma turned into ";" and
//   every key broken up), the settings text reads back to the same five
//   entries and the same text in front, and writing what was read gives the
//   same bytes again.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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
        Expect(read.OptOther == text.substr(0, static_cast<std::size_t>(keyAt) - 1),
               "the text in front ends at the first key", text);
    } else if (text.empty() || EndsInLineEnd(text)) {
        Expect(read.OptOther == text, "without the key the whole text is in front", text);
    } else {
        Expect(read.OptOther == std::string(text) + "\r\n",
               "without the key the whole text is in front, closed by CR LF", text);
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

    const std::string written = qv::BuildSettingsText(optOther, table);
    CheckAnyText(written);
    const LocationSettings read = qv::ReadLocationSettings(written);
    Expect(read.OptOther == optOther, "the text in front reads back unchanged", written);
    Expect(read.table == table, "the five entries read back unchanged", written);
    Expect(qv::BuildSettingsText(read.OptOther, read.table) == written,
           "writing what was read gives the same bytes", written);
    return 0;
}
