/*
 * Reads and writes the five "LocationN=" lines of a settings text as plain byte strings. Positions
 * from FindText are used 1-based, with 0 for not found, and Substring takes a 1-based start and a
 * length. Reading splits the text into the part kept in front of the block (TextInFrontOfBlock)
 * and the five entries (ReadLocationEntry), each searched from the start of the whole text.
 * Writing appends a freshly built block to the kept part, and RowsReadBackOtherwise reads that
 * result again to find rows a later reading would not give back as written.
 */
#include "locations/location_block.h"

#include <algorithm>

#include "services/files.h"
#include "services/text.h"

namespace qv {

namespace {

// Keys are matched in any letter case, so "location2=" counts as row 2.
constexpr CompareMode kSearch = CompareMode::CaseInsensitive;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kComma = ",";

// Whether `line` begins with the key of a row, in any letter case.
bool BeginsWithKey(std::string_view line)
{
    // Each line is tested against all five keys.
    for (int row = 1; row <= kLocationRows; ++row) {
        const std::string key = LocationKey(row);
        if (line.size() >= key.size() && SameText(line.substr(0, key.size()), key, kSearch))
            return true;
    }
    return false;
}

// `text` less its lines that begin with a key, each with the line feed that
// ends it.
std::string WithoutKeyLines(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    std::size_t start = 0;
    // Lines are cut after each LF, so a CR LF stays with its line; a last line without LF is
    // handled too. Example: "a\r\nLocation2=x,\r\nb" keeps "a\r\nb".
    while (start < text.size()) {
        const std::size_t feed = text.find('\n', start);
        const std::size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
        const std::string_view line = text.substr(start, end - start);
        if (!BeginsWithKey(line)) kept += line;
        start = end;
    }
    return kept;
}

}  // namespace

std::string LocationKey(int row) { return "Location" + std::to_string(row) + "="; }

std::string TextInFrontOfBlock(std::string_view settingsText)
{
    // Example: in "X=1\r\nLocation1=p,t,\r\n" the key is at 6, so the first 5 bytes "X=1\r\n" are
    // kept.
    const long keyAt = FindText(1, settingsText, LocationKey(1), kSearch);
    if (keyAt > 0)
        return WithoutKeyLines(settingsText.substr(0, static_cast<std::size_t>(keyAt - 1)));
    std::string whole = WithoutKeyLines(settingsText);
    // Example: "A=1" without any key becomes "A=1\r\n", so the block written after it starts on a
    // new line.
    if (!whole.empty() && !whole.ends_with(kLineEnd)) whole += kLineEnd;
    return whole;
}

std::vector<int> RowsReadBackOtherwise(std::string_view writtenText, const LocationTable &table)
{
    std::vector<int> rows;
    // ReadLocationEntry takes the first match of a key, so a key that is written earlier than its
    // own row decides what this row reads back as.
    for (int row = 1; row <= kLocationRows; ++row)
        if (ReadLocationEntry(writtenText, row) != table[static_cast<std::size_t>(row - 1)])
            rows.push_back(row);
    return rows;
}

LocationEntry ReadLocationEntry(std::string_view settingsText, int row)
{
    LocationEntry entry;
    const std::string key = LocationKey(row);
    const long keyAt = FindText(1, settingsText, key, kSearch);
    if (keyAt == 0) return entry;
    // A field whose closing comma is missing runs to the end of the text, less
    // the line end that closes the file.
    const std::size_t textEnd = settingsText.size() - (settingsText.ends_with(kLineEnd) ? 2 : 0);
    const long end = static_cast<long>(textEnd) + 1;  // the position after the last character
    const long start = keyAt + static_cast<long>(key.size());
    const long firstComma = FindText(start, settingsText, kComma, kSearch);
    if (firstComma == 0) {
        // The length is held at zero or more.
        entry.PictureName = Substring(settingsText, start, std::max(end - start, 0L));
        return entry;
    }
    // Example: in "Location1=p,t,\r\n" the commas stand at 12 and 14, giving the name "p" (11 to
    // 11) and the text "t" (13 to 13).
    entry.PictureName = Substring(settingsText, start, firstComma - start);
    const long secondComma = FindText(firstComma + 1, settingsText, kComma, kSearch);
    // With no second comma the text runs to end, and never gets a negative length.
    const long textStop = secondComma == 0 ? std::max(end, firstComma + 1) : secondComma;
    entry.LocationText = Substring(settingsText, firstComma + 1, textStop - firstComma - 1);
    return entry;
}

LocationSettings ReadLocationSettings(std::string_view settingsText)
{
    LocationSettings settings;
    settings.OptOther = TextInFrontOfBlock(settingsText);
    for (int row = 1; row <= kLocationRows; ++row)
        settings.table[static_cast<std::size_t>(row - 1)] = ReadLocationEntry(settingsText, row);
    return settings;
}

std::string BuildLocationBlock(const LocationTable &table)
{
    std::string block;
    // Every row is written, even an empty one, as "Location3=,,\r\n".
    for (int row = 1; row <= kLocationRows; ++row) {
        const LocationEntry &entry = table[static_cast<std::size_t>(row - 1)];
        block += LocationKey(row);
        block += entry.PictureName;
        block += kComma;
        block += entry.LocationText;
        block += kComma;
        block += kLineEnd;
    }
    return block;
}

std::string BuildSettingsText(std::string_view optOther, const LocationTable &table)
{
    // The kept text comes first unchanged; it is expected to end where a line starts.
    std::string text(optOther);
    text += BuildLocationBlock(table);
    return text;
}

bool HoldsComma(std::string_view field) { return field.find(',') != std::string_view::npos; }

int FirstRowThatCannotBeStored(const LocationTable &table)
{
    for (int row = 1; row <= kLocationRows; ++row) {
        const LocationEntry &entry = table[static_cast<std::size_t>(row - 1)];
        // Rows are checked in order, and the first with a comma in either field is returned.
        if (HoldsComma(entry.PictureName) || HoldsComma(entry.LocationText)) return row;
    }
    return 0;
}

std::string BarePictureName(std::string_view fullName) { return NameWithoutFolder(fullName); }

std::string LocationPicturePath(std::string_view programFolder, std::string_view pictureName)
{
    // A zero byte would cut the name short on its way to the file system.
    constexpr std::string_view kNeverInName("/\\\0", 3);
    const bool reachesElsewhere =
        pictureName.empty() || pictureName == "." || pictureName == ".." ||
        pictureName.find_first_of(kNeverInName) != std::string_view::npos;
    // Any of these names yields an empty path, and the caller then looks up no picture.
    if (reachesElsewhere) return {};
    std::string path(programFolder);
    path += "Locations";
    path += kFolderSeparator;
    path += pictureName;
    return path;
}

}  // namespace qv
