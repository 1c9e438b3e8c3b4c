#pragma once

// The settings file "Options.Cfg" in the program folder, loaded and saved:
// what stands in front of its location block, and the five entries.

#include <string>
#include <string_view>
#include <vector>

#include "locations/location_block.h"

namespace qv {

inline constexpr std::string_view kSettingsFile = "Options.Cfg";

// programFolder + "Options.Cfg".
std::string SettingsFileName(std::string_view programFolder);

struct SettingsLoad {
    enum class Result {
        Loaded,
        Missing,     // nothing stands under the name: no locations yet
        Unreadable,  // the file is there but cannot be read: never to be overwritten
    };
    Result result = Result::Missing;
    LocationSettings settings;  // empty unless Loaded
    std::string reason;         // Unreadable
};

SettingsLoad LoadLocationSettings(const std::string &fileName);

struct SettingsSave {
    enum class Result {
        Saved,
        CommaInField,  // a field cannot be stored: nothing is written
        Unreadable,    // the file could not be read again: nothing is written
        WriteFailed,
    };
    Result result = Result::Saved;
    int row = 0;           // CommaInField: the first row with a comma
    bool inText = false;   // CommaInField: in its text, else in its picture name
    std::string reason;    // Unreadable, WriteFailed
    std::string optOther;  // what now stands in front of the block (Saved, WriteFailed)
    // Saved: the rows that the next reading of the file will give otherwise
    // than they were written (RowsReadBackOtherwise).
    std::vector<int> rowsReadBackOtherwise;
};

// Writes `optOther` and the block of `table`. What stands in front of the
// block is taken from the file as it is now, when it can be read, so that
// whatever was written into it since it was loaded stays; when it is missing
// by now, `optOther` is written. A field with a comma stops the save before
// anything is read or written.
SettingsSave SaveLocationSettings(const std::string &fileName, std::string optOther,
                                  const LocationTable &table);

// Whether a picture chosen for a row can be kept by its bare name: the
// settings file cannot hold a comma, and a name with a backslash is never
// looked up in the Locations folder, so its picture would never show.
enum class PictureNameCheck { Accepted, HoldsComma, HoldsBackslash };
PictureNameCheck CheckPictureName(std::string_view bareName);

}  // namespace qv
