#pragma once

// Every text that the editor shows in a message box, in one place. A text is
// a pattern for QString::arg: %1, %2 ... stand for the values named above it.

namespace qv::texts {

// A file that could not be read or written: its name, the system's reason.
inline constexpr char kCannotRead[] = "Cannot read file %1:\n%2.";
inline constexpr char kCannotWrite[] = "Cannot write file %1:\n%2.";
// Added when a save stopped because what it needs could not be read first.
inline constexpr char kNothingSaved[] = "\nNothing was saved.";

// The personality editor.
inline constexpr char kPersonalitySaved[] = "Personality Saved";
inline constexpr char kNoPersonalityLoaded[] =
    "No personality is loaded, so nothing was saved.\n"
    "Select a personality in the list and press \"Load Personality\" first.";
// The text (one of the four below), the code, the position and the line.
inline constexpr char kUncarriedCharacter[] =
    "Nothing was saved: %1 holds the character with code %2 at position %3 (line %4), which "
    "a personality file cannot store.\nRemove it and save again.";
inline constexpr char kGeneralText[] = "the general text";
inline constexpr char kQuestionsAndAnswers[] = "the question/answer text";
inline constexpr char kMatchWordsSection[] = "the \"* MatchWords:\" section";
inline constexpr char kWontSaySection[] = "the \"* WontSay:\" section";

// The locations editor. The field (one of the two below) and the row.
inline constexpr char kCommaInLocation[] =
    "The %1 of Location %2 holds a comma, which the settings file cannot store.\n"
    "Nothing was saved.";
inline constexpr char kLocationText[] = "text";
inline constexpr char kPictureName[] = "picture name";
// After a save, the rows whose key also stands earlier in the settings file:
// one row ("Location 3") or several ("Location 2 and Location 4").
inline constexpr char kRowReadsBackOtherwise[] =
    "The settings were saved, but %1 will not read back as typed: its key also stands earlier "
    "in the settings file, and the next opening reads it from there.";
inline constexpr char kRowsReadBackOtherwise[] =
    "The settings were saved, but %1 will not read back as typed: their keys also stand earlier "
    "in the settings file, and the next opening reads them from there.";
inline constexpr char kLocationRow[] = "Location %1";
inline constexpr char kAnd[] = " and ";
// The picture's name.
inline constexpr char kCommaInPictureName[] =
    "The picture name %1 holds a comma, which the settings file cannot store.\n"
    "Choose a file whose name has no comma.";
inline constexpr char kBackslashInPictureName[] =
    "The picture name %1 holds a backslash, so the picture could never be shown from the "
    "Locations folder.\nChoose a file whose name has no backslash.";

}  // namespace qv::texts
