#pragma once

// The location block of the settings file "Options.Cfg": five lines
//   Location1=<picture name>,<text>,
// ... up to Location5=, each ending in CR LF. What stands in front of the first
// "Location1=" belongs to the character program and is kept as it is.
//
// Everything here works on byte strings and knows nothing of windows or files.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr int kLocationRows = 5;

// One location: the bare file name of its picture (looked up in the folder
// "Locations" below the program folder) and its free text. Either may be empty.
struct LocationEntry {
    std::string PictureName;
    std::string LocationText;
    bool operator==(const LocationEntry &) const = default;
};

// Rows 1 to 5 are elements 0 to 4.
using LocationTable = std::array<LocationEntry, kLocationRows>;

// What the editor takes from a settings text.
struct LocationSettings {
    std::string OptOther;  // the text kept in front of the block
    LocationTable table;
};

// "Location1=" to "Location5=" for rows 1 to 5.
std::string LocationKey(int row);

// The text in front of the first "Location1=" (in any letter case), as it
// stands, less its lines that begin with the key of a row (in any letter
// case, each line with the line feed that ends it): written in front of the
// block, such a line would take the place of its row at the next reading. A
// text without "Location1=" is kept whole but for those lines, so that
// nothing else of it is lost when the block is written after it; it then gets
// a closing CR LF when it does not end in one, so the block starts on a line
// of its own. The empty text stays empty.
std::string TextInFrontOfBlock(std::string_view settingsText);

// The rows (1 to 5) whose entries a reading of `writtenText`, a settings text
// as it was written with `table`, gives otherwise than `table` holds them: a
// key standing earlier than the block, inside another line of the kept text
// or inside an entry's field, takes the place of its row.
std::vector<int> RowsReadBackOtherwise(std::string_view writtenText, const LocationTable &table);

// Row `row`'s entry. Its key is searched from the start of the text in any
// letter case; the picture name runs from the key to the next comma and the
// text from there to the comma after it, across line ends if need be. A field
// whose closing comma is missing runs to the end of the text, less a CR LF
// that ends it. Both fields are empty when the key is missing.
LocationEntry ReadLocationEntry(std::string_view settingsText, int row);

// The text in front of the block and all five entries.
LocationSettings ReadLocationSettings(std::string_view settingsText);

// The five location lines, each ending in CR LF.
std::string BuildLocationBlock(const LocationTable &table);

// The text to write to the settings file: the kept text, then the block.
std::string BuildSettingsText(std::string_view optOther, const LocationTable &table);

// A comma ends a field, so a picture name or text that holds one cannot be
// stored. The first row (1 to 5) with such a field, or 0 when every row can be
// stored.
int FirstRowThatCannotBeStored(const LocationTable &table);

bool HoldsComma(std::string_view field);

// The name after the last folder separator of a full file name: the whole name
// when it holds none, empty for an empty name.
std::string BarePictureName(std::string_view fullName);

// The file under which a row's picture is looked up: programFolder +
// "Locations" + separator + pictureName. Empty when the name is not looked up
// at all: an empty name, "." or "..", or a name holding "/", "\" or a zero byte, which could
// otherwise reach outside the "Locations" folder.
std::string LocationPicturePath(std::string_view programFolder, std::string_view pictureName);

}  // namespace qv
