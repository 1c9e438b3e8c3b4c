/*
 * Loads and saves the settings file on top of the location block functions. A load tells three
 * cases apart: a file read, no file at all, or a file that exists but cannot be read; only a read
 * file gives settings. A save checks the fields for commas first, then takes the text in front of
 * the block from the file as it is now, writes, and works out which rows would read back otherwise
 * from the text just written in memory.
 */
#include "locations/location_settings.h"

#include "services/files.h"

namespace qv {

std::string SettingsFileName(std::string_view programFolder)
{
    std::string name(programFolder);
    name += kSettingsFile;
    return name;
}

SettingsLoad LoadLocationSettings(const std::string &fileName)
{
    SettingsLoad load;
    std::string text;
    const FileStatus read = ReadWholeFile(fileName, text);
    // A missing file leaves the default result Missing with empty settings.
    if (read) {
        load.result = SettingsLoad::Result::Loaded;
        load.settings = ReadLocationSettings(text);
    } else if (!read.missing) {
        load.result = SettingsLoad::Result::Unreadable;
        load.reason = read.reason;
    }
    return load;
}

SettingsSave SaveLocationSettings(const std::string &fileName, std::string optOther,
                                  const LocationTable &table)
{
    using Result = SettingsSave::Result;
    SettingsSave save;
    if (const int row = FirstRowThatCannotBeStored(table)) {
        save.result = Result::CommaInField;
        save.row = row;
        // A row is only found when one of its fields holds a comma, so false here means the comma
        // is in the picture name.
        save.inText = HoldsComma(table[static_cast<std::size_t>(row - 1)].LocationText);
        return save;
    }
    std::string current;
    const FileStatus read = ReadWholeFile(fileName, current);
    if (read) {
        optOther = TextInFrontOfBlock(current);
    } else if (!read.missing) {
        save.result = Result::Unreadable;
        save.reason = read.reason;
        return save;
    }
    save.optOther = std::move(optOther);
    std::string text = BuildSettingsText(save.optOther, table);
    const FileStatus written = WriteWholeFile(fileName, text);
    if (!written) {
        save.result = Result::WriteFailed;
        save.reason = written.reason;
        return save;
    }
    text += "\r\n";  // as the file now ends
    // The check runs on the text in memory; the file is not read again.
    save.rowsReadBackOtherwise = RowsReadBackOtherwise(text, table);
    return save;
}

PictureNameCheck CheckPictureName(std::string_view bareName)
{
    if (HoldsComma(bareName)) return PictureNameCheck::HoldsComma;
    if (bareName.find('\\') != std::string_view::npos) return PictureNameCheck::HoldsBackslash;
    return PictureNameCheck::Accepted;
}

}  // namespace qv
